// Scripted games recorded from a new game's arena, read back and stepped again: a world that
// takes its time, numbers and identifiers only from its own sources plays the same game to
// the bit, and a replay of anything else says where it parted.
#include "ScratchDirectory.h"
#include "ScriptedPilot.h"
#include "ScriptedRecording.h"

#include "replay/RecordingFile.h"
#include "replay/RecordingReader.h"
#include "replay/ReplayFormat.h"
#include "world/ship.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

namespace {

// Another game's ship, as its link sends it: in front of the player, flying at it.
BMessage opponentShip()
{
    ship remote(2.5f, nullptr);
    remote.setLocation(0, 0, 12).setMom(0, 0, -0.1f);
    BMessage archive;
    remote.Archive(&archive, true);
    return archive;
}

struct pilotCase
{
    const char* name;
    std::function<std::unique_ptr<ScriptedPilot>()> pilot;
    int32 ticks;
    bool opponent; // another game's ship enters at tick 700
};

const pilotCase kPilots[] = {
    {"hunting", [] { return std::make_unique<HunterPilot>(); }, 3000, false},
    {"ramming", [] { return std::make_unique<RammingPilot>(); }, 3000, false},
    {"idle", [] { return std::make_unique<IdlePilot>(); }, 3000, false},
    {"holding fire", [] { return std::make_unique<HoldFirePilot>(); }, 3000, false},
    {"hunting, an opponent's ship arriving", [] { return std::make_unique<HunterPilot>(); }, 3000,
     true},
};

scriptedGame gameFor(const pilotCase& c)
{
    scriptedGame game;
    game.iITicks = c.ticks;
    game.iU32JitterSeed = 7;
    if (c.opponent)
        game.iVArrivals.push_back({700, opponentShip()});
    return game;
}

TEST(RecordingReplay, ScriptedGames_ReplayedFromTheirBytes_EveryDigestHolds)
{
    for (const pilotCase& c : kPilots) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ScriptedPilot> pilot = c.pilot();
        recordedGame live = recordScriptedGame(*pilot, gameFor(c));
        ASSERT_EQ(live.iIObjectsEntered, c.opponent ? 1 : 0);

        recordingRead read = readRecording(live.iVBytes.data(), live.iVBytes.size());
        ASSERT_EQ(read.iRefusal, recordingRefusal::kNone) << read.iSWhy;
        EXPECT_FALSE(read.iBCut);
        EXPECT_TRUE(read.iRecording.iBEnded);
        ASSERT_EQ(static_cast<int32>(read.iRecording.iVTicks.size()), c.ticks);
        EXPECT_EQ(read.iRecording.iVObjects.size(), static_cast<size_t>(live.iIObjectsEntered));
        EXPECT_EQ(read.iRecording.iMDigests, live.iMDigests);

        replayedGame replayed = replayRecording(read.iRecording);
        EXPECT_EQ(replayed.iITicks, c.ticks);
        // Every 500 ticks, and the end.
        EXPECT_EQ(replayed.iIChecks, c.ticks / replayFormat::kDigestEvery + 1);
        EXPECT_EQ(replayed.iIHeld, replayed.iIChecks);
        EXPECT_EQ(replayed.iIPartedAt, -1);
        EXPECT_EQ(replayed.iU64FinalDigest, live.iU64FinalDigest);
        EXPECT_EQ(replayed.iFScore, live.iFScore);
    }
}

// The same keys at other tick starts make another game: what the replay matches is the
// recording's own clock, and the digest does see the difference.
TEST(RecordingReplay, SamePilotOtherJitter_MakesAnotherGame)
{
    HunterPilot pilot;
    scriptedGame game;
    game.iITicks = 1500;
    recordedGame first = recordScriptedGame(pilot, game);
    game.iU32JitterSeed = 8;
    recordedGame second = recordScriptedGame(pilot, game);
    EXPECT_NE(first.iU64FinalDigest, second.iU64FinalDigest);
    // And the same jitter makes the same game again.
    game.iU32JitterSeed = 1;
    EXPECT_EQ(recordScriptedGame(pilot, game).iU64FinalDigest, first.iU64FinalDigest);
}

// A recording that does not describe the world it is stepped into: a command changed, a
// tick begun later, the opponent's ship left out. Each replay plays to its end, but
// parts at the first digest after the change.
TEST(RecordingReplay, ChangedRecording_PartsAtTheFirstDigestAfterTheChange)
{
    HunterPilot pilot;
    scriptedGame game = gameFor(kPilots[4]);
    recordedGame live = recordScriptedGame(pilot, game);
    recordingRead read = readRecording(live.iVBytes.data(), live.iVBytes.size());
    ASSERT_EQ(read.iRefusal, recordingRefusal::kNone) << read.iSWhy;

    struct changeCase
    {
        const char* name;
        std::function<void(GameRecording&)> change;
        int32 partsAt;
    };
    const changeCase cases[] = {
        {"the first command of tick 20 becomes a thrust",
         [](GameRecording& r) {
             std::string& commands = r.iVTicks[20].iSCommands;
             ASSERT_FALSE(commands.empty());
             commands[0] = ' ';
         },
         500},
        {"tick 1200 begins a millisecond later",
         [](GameRecording& r) {
             for (size_t i = 1200; i < r.iVTicks.size(); i++)
                 r.iVTicks[i].iBtStart += 1000;
         },
         1500},
        {"the opponent's ship never comes", [](GameRecording& r) { r.iVObjects.clear(); }, 1000},
    };
    for (const changeCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameRecording changed = read.iRecording;
        c.change(changed);
        replayedGame replayed = replayRecording(changed);
        EXPECT_EQ(replayed.iITicks, game.iITicks);
        EXPECT_EQ(replayed.iIPartedAt, c.partsAt);
        EXPECT_LT(replayed.iIHeld, replayed.iIChecks);
    }
}

// One command byte flipped in the file itself: it still reads, and the replay parts.
TEST(RecordingReplay, CommandByteFlippedInTheFile_ReadsAndParts)
{
    HunterPilot pilot;
    scriptedGame game;
    game.iITicks = 1000;
    recordedGame live = recordScriptedGame(pilot, game);
    // The first chunk's packed ticks, found in the file by their bytes: the hunter fires
    // every tick, so its first 'F' there is the first tick's fire, which becomes a thrust.
    BMessage chunk;
    ASSERT_EQ(chunk.Unflatten(live.iVBytes.data() + live.iVPartEnds[0],
                              static_cast<ssize_t>(live.iVPartEnds[1] - live.iVPartEnds[0])),
              B_OK);
    const void* data = nullptr;
    ssize_t size = 0;
    ASSERT_EQ(chunk.FindData("ticks", B_RAW_TYPE, &data, &size), B_OK);
    const char* packed = static_cast<const char*>(data);
    std::vector<char> bytes = live.iVBytes;
    auto ticks = std::search(bytes.begin(), bytes.end(), packed, packed + size);
    ASSERT_NE(ticks, bytes.end());
    auto fire = std::find(ticks, ticks + size, 'F');
    ASSERT_NE(fire, ticks + size);
    *fire = ' ';
    recordingRead read = readRecording(bytes.data(), bytes.size());
    ASSERT_EQ(read.iRefusal, recordingRefusal::kNone) << read.iSWhy;
    replayedGame replayed = replayRecording(read.iRecording);
    EXPECT_EQ(replayed.iITicks, game.iITicks);
    EXPECT_GE(replayed.iIPartedAt, 0);
}

// Rounds played together, recorded with every player's commands in one player's game: the
// recording names each player as it can, says whose game made it, and plays the round again
// to the bit, every player's score with it.
TEST(RecordingReplay, ScriptedRounds_ReplayedFromTheirBytes_EveryDigestHolds)
{
    struct roundCase
    {
        const char* name;
        int32 players;
        int32 local;
        std::vector<std::string> names;
        std::vector<std::string> recordedNames;
    };
    const roundCase cases[] = {
        {"two, recorded in the guest's game", 2, 1, {"Ann", "Zoë"}, {"Ann", "Zoë"}},
        {"four, names missing or no text",
         4,
         3,
         {"Ann", "", "Cy\n"},
         {"Ann", "Player 2", "Player 3", "Player 4"}},
    };
    for (const roundCase& c : cases) {
        SCOPED_TRACE(c.name);
        scriptedRound script;
        script.iIPlayers = c.players;
        script.iILocalPlayer = c.local;
        script.iITicks = 900;
        script.iVNames = c.names;
        recordedGame live = recordScriptedRound(script);

        recordingRead read = readRecording(live.iVBytes.data(), live.iVBytes.size());
        ASSERT_EQ(read.iRefusal, recordingRefusal::kNone) << read.iSWhy;
        const GameRecording& recording = read.iRecording;
        EXPECT_FALSE(read.iBCut);
        EXPECT_TRUE(recording.iBEnded);
        EXPECT_EQ(recording.iIFormat, replayFormat::kTogetherFormatVersion);
        EXPECT_EQ(recording.iIPlayers, c.players);
        EXPECT_EQ(recording.iILocalPlayer, c.local);
        EXPECT_EQ(recording.iVNames, c.recordedNames);
        ASSERT_EQ(static_cast<int32>(recording.iVTicks.size()), script.iITicks);
        EXPECT_EQ(recording.iMDigests, live.iMDigests);
        EXPECT_EQ(recording.iMDigests.size(),
                  static_cast<size_t>(script.iITicks / replayFormat::kTogetherDigestEvery));

        replayedGame replayed = replayRecording(recording);
        EXPECT_EQ(replayed.iITicks, script.iITicks);
        EXPECT_EQ(replayed.iIChecks, static_cast<int32>(live.iMDigests.size()) + 1);
        EXPECT_EQ(replayed.iIHeld, replayed.iIChecks);
        EXPECT_EQ(replayed.iIPartedAt, -1);
        EXPECT_EQ(replayed.iU64FinalDigest, live.iU64FinalDigest);
        EXPECT_EQ(replayed.iVPlayerScores, live.iVPlayerScores);
        EXPECT_GT(live.iVPlayerScores[0], 0) << "the hunter broke rocks";
    }
}

// The recordings of games made before rounds were played together, as the fuzz target's
// seeds keep them, read and play as they did.
TEST(RecordingReplay, EarlierRecordings_StillReplayToTheirDigests)
{
    struct earlierCase
    {
        const char* file;
        int32 ticks;
        int32 checks; // every 500 ticks, and the trailer's
        bool cut;
    };
    const earlierCase cases[] = {
        {"hunting", 620, 2, false},
        {"opponent-arriving", 320, 1, false},
        {"cut-after-a-chunk", 300, 0, true},
    };
    for (const earlierCase& c : cases) {
        SCOPED_TRACE(c.file);
        std::string path = std::string(QUELL_SOURCE_DIR "/fuzz/corpus/replay_file/") + c.file;
        recordingRead read = readRecordingFile(path.c_str());
        ASSERT_EQ(read.iRefusal, recordingRefusal::kNone) << read.iSWhy;
        EXPECT_EQ(read.iRecording.iIFormat, replayFormat::kFormatVersion);
        EXPECT_FALSE(read.iRecording.together());
        EXPECT_EQ(read.iBCut, c.cut);
        replayedGame replayed = replayRecording(read.iRecording);
        EXPECT_EQ(replayed.iITicks, c.ticks);
        EXPECT_EQ(replayed.iIChecks, c.checks);
        EXPECT_EQ(replayed.iIHeld, replayed.iIChecks);
        EXPECT_EQ(replayed.iIPartedAt, -1);
    }
}

// The driver's sink: the recording appended part by part on the file's own thread is the
// same bytes, and reads back from the file.
TEST(RecordingReplay, RecordedThroughTheFile_ReadsBackTheSame)
{
    ScratchDirectory scratch;
    std::string path = scratch.path() + "/game.qrec";
    HunterPilot pilot;
    scriptedGame game;
    game.iITicks = 900;
    recordedGame live = recordScriptedGame(pilot, game);
    {
        RecordingFile file(path);
        size_t from = 0;
        for (size_t end : live.iVPartEnds) {
            file.append(std::vector<char>(live.iVBytes.begin() + static_cast<long>(from),
                                          live.iVBytes.begin() + static_cast<long>(end)));
            from = end;
        }
        file.drain();
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<char> onDisk((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    EXPECT_EQ(onDisk, live.iVBytes);
    recordingRead read = readRecordingFile(path.c_str());
    ASSERT_EQ(read.iRefusal, recordingRefusal::kNone) << read.iSWhy;
    EXPECT_EQ(replayRecording(read.iRecording).iIPartedAt, -1);
}

} // namespace
