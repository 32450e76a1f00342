// Recordings as a crash, a full disk, another build or a stranger leave them: each is refused
// with the reason the player is told, or plays to its last whole chunk; none crashes or hangs.
#include "ScratchDirectory.h"
#include "ScriptedPilot.h"
#include "ScriptedRecording.h"

#include "platform/app/Archivable.h"
#include "platform/app/Message.h"
#include "replay/RecordingReader.h"
#include "replay/ReplayFormat.h"
#include "replay/VarInt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace replayFormat;

namespace {

// A class the program can rebuild from an archive that is not a game object, as its windows
// and views are: counted, so that a case shows whether a recording rebuilt it.
int gStrangersRebuilt = 0;
ArchivableRegistration strangerRegistration("stranger", [](BMessage*) -> BArchivable* {
    gStrangersRebuilt++;
    return new BArchivable(nullptr);
});

const int32 kGameTicks = 1000; // three whole chunks and a part one

// One hunter's game, recorded once for every case.
const recordedGame& scriptedGame1000()
{
    static const recordedGame game = [] {
        HunterPilot pilot;
        scriptedGame script;
        script.iITicks = kGameTicks;
        return recordScriptedGame(pilot, script);
    }();
    return game;
}

// A round of two played together, recorded in player 1's game, as long as the game.
const recordedGame& scriptedRound1000()
{
    static const recordedGame round = [] {
        scriptedRound script;
        script.iILocalPlayer = 1;
        script.iITicks = kGameTicks;
        script.iVNames = {"Ann", "Bea"};
        return recordScriptedRound(script);
    }();
    return round;
}

std::vector<char> flattened(const BMessage& message)
{
    std::vector<char> bytes(static_cast<size_t>(message.FlattenedSize()));
    EXPECT_EQ(message.Flatten(bytes.data(), static_cast<ssize_t>(bytes.size())), B_OK);
    return bytes;
}

std::vector<char> headerBytes()
{
    const recordedGame& game = scriptedGame1000();
    return std::vector<char>(game.iVBytes.begin(),
                             game.iVBytes.begin() + static_cast<long>(game.iVPartEnds[0]));
}

// The header of a real recording, then the given parts.
std::vector<char> afterHeader(std::initializer_list<BMessage> parts)
{
    std::vector<char> bytes = headerBytes();
    for (const BMessage& part : parts) {
        std::vector<char> more = flattened(part);
        bytes.insert(bytes.end(), more.begin(), more.end());
    }
    return bytes;
}

// A chunk from tick 0 of the given packed ticks, with no objects or digests.
BMessage chunkOf(const std::string& ticks, int32 firstTick = 0)
{
    BMessage chunk(kChunk);
    chunk.AddInt32("first tick", firstTick);
    chunk.AddData("ticks", B_RAW_TYPE, ticks.data(), static_cast<ssize_t>(ticks.size()));
    return chunk;
}

// The ticks field of n ticks a period apart with no commands.
std::string quietTicks(int n)
{
    std::string ticks;
    appendVarInt(ticks, -kScriptedTickPeriod);
    appendVarUint(ticks, 0);
    for (int i = 1; i < n; i++) {
        appendVarInt(ticks, 0);
        appendVarUint(ticks, 0);
    }
    return ticks;
}

// A first tick, then a second whose start is offset from the period by the given amount.
std::string secondTickOffset(int64 offset)
{
    std::string ticks = quietTicks(1);
    appendVarInt(ticks, offset);
    appendVarUint(ticks, 0);
    return ticks;
}

// Cuts at, and inside, every part of a game's recording of kGameTicks ticks.
void expectEveryCutPlaysToItsLastWholeChunk(const recordedGame& game, bool together)
{
    const std::vector<size_t>& ends = game.iVPartEnds;
    // The header, four chunks, the trailer.
    ASSERT_EQ(ends.size(), 6u);
    for (size_t part = 0; part < ends.size(); part++) {
        size_t begin = part == 0 ? 0 : ends[part - 1];
        // The whole chunks before this part, and with it.
        int32 before = std::min<int32>(static_cast<int32>(part > 0 ? part - 1 : 0) * kTicksPerChunk,
                                       kGameTicks);
        int32 with =
            part == 0 ? 0 : std::min<int32>(static_cast<int32>(part) * kTicksPerChunk, kGameTicks);
        struct cut
        {
            size_t at;
            int32 ticks;
        };
        std::vector<cut> cuts = {{begin + 1, before},
                                 {(begin + ends[part]) / 2, before},
                                 {ends[part] - 1, before},
                                 {ends[part], with}};
        for (const cut& c : cuts) {
            SCOPED_TRACE("part " + std::to_string(part) + ", cut after byte " +
                         std::to_string(c.at));
            recordingRead read = readRecording(game.iVBytes.data(), c.at);
            if (part == 0 && c.at < ends[0]) {
                EXPECT_EQ(read.iRefusal, recordingRefusal::kNotARecording);
                continue;
            }
            ASSERT_EQ(read.iRefusal, recordingRefusal::kNone) << read.iSWhy;
            bool whole = c.at == game.iVBytes.size();
            EXPECT_EQ(read.iBCut, !whole);
            EXPECT_EQ(read.iRecording.iBEnded, whole);
            ASSERT_EQ(static_cast<int32>(read.iRecording.iVTicks.size()), c.ticks);
            EXPECT_EQ(read.iRecording.together(), together);
            replayedGame replayed = replayRecording(read.iRecording);
            EXPECT_EQ(replayed.iITicks, c.ticks);
            EXPECT_EQ(replayed.iIPartedAt, -1);
            EXPECT_EQ(replayed.iIHeld, replayed.iIChecks);
        }
    }
}

TEST(DamagedRecording, CutAtOrInsideEveryPart_PlaysToItsLastWholeChunk)
{
    {
        SCOPED_TRACE("a game of one's own");
        expectEveryCutPlaysToItsLastWholeChunk(scriptedGame1000(), false);
    }
    SCOPED_TRACE("a round played together");
    expectEveryCutPlaysToItsLastWholeChunk(scriptedRound1000(), true);
}

TEST(DamagedRecording, WhatNoRecordingHolds_IsRefusedWithItsReason)
{
    const recordedGame& game = scriptedGame1000();
    std::vector<char> whole = game.iVBytes;

    BMessage otherVersion(kHeader);
    otherVersion.AddInt32("format", kTogetherFormatVersion + 1);
    otherVersion.AddString("program", "later");
    otherVersion.AddInt64("tick period", kScriptedTickPeriod);
    otherVersion.AddInt64("first tick", 10033333);
    otherVersion.AddInt16("first id", 0);

    std::string hugeCount = quietTicks(1);
    appendVarInt(hugeCount, 0);
    appendVarUint(hugeCount, uint64_t(1) << 40);
    hugeCount += "FFFF";

    BMessage tooManyObjects = chunkOf(quietTicks(1));
    for (int32 i = 0; i <= kMostObjectsPerChunk; i++) {
        BMessage object('obj ');
        tooManyObjects.AddInt32("object tick", 0);
        tooManyObjects.AddMessage("object", &object);
    }
    BMessage stranger = chunkOf(quietTicks(1));
    BMessage strangerArchive('obj ');
    strangerArchive.AddString("class", "stranger");
    stranger.AddInt32("object tick", 0);
    stranger.AddMessage("object", &strangerArchive);

    BMessage objectWithoutTick = chunkOf(quietTicks(1));
    BMessage lone('obj ');
    objectWithoutTick.AddMessage("object", &lone);

    std::string uintDelta = quietTicks(1);
    appendVarUint(uintDelta, uint64_t(1) << 63); // zig-zag: 2^62 µs later
    appendVarUint(uintDelta, 0);

    std::string lateFirst;
    appendVarInt(lateFirst, 0); // a period after the header's start
    appendVarUint(lateFirst, 0);

    BMessage digestOffTheGrid = chunkOf(quietTicks(600));
    digestOffTheGrid.AddInt32("digest tick", 499);
    digestOffTheGrid.AddInt64("digest", 1);

    BMessage trailer(kTrailer);
    trailer.AddInt64("digest", 0);
    trailer.AddFloat("score", 0);
    trailer.AddInt32("ticks", kGameTicks);
    BMessage wrongTrailer(kTrailer);
    wrongTrailer.AddInt64("digest", 0);
    wrongTrailer.AddFloat("score", 0);
    wrongTrailer.AddInt32("ticks", kGameTicks + 1);

    std::vector<char> afterTheEnd = whole;
    std::vector<char> more = flattened(chunkOf(quietTicks(1), kGameTicks));
    afterTheEnd.insert(afterTheEnd.end(), more.begin(), more.end());
    std::vector<char> trailerTwice = whole;
    more = flattened(trailer);
    trailerTwice.insert(trailerTwice.end(), more.begin(), more.end());

    struct damageCase
    {
        const char* name;
        std::vector<char> bytes;
        recordingRefusal refusal;
    };
    const damageCase cases[] = {
        {"empty", {}, recordingRefusal::kNotARecording},
        {"text", {'r', 'e', 'p', 'l', 'a', 'y', '\n'}, recordingRefusal::kNotARecording},
        {"a message of another kind", flattened(BMessage('prfs')),
         recordingRefusal::kNotARecording},
        {"a chunk without its header", flattened(chunkOf(quietTicks(3))),
         recordingRefusal::kNotARecording},
        {"another format version", flattened(otherVersion), recordingRefusal::kOtherVersion},
        {"a tick of 2^40 commands", afterHeader({chunkOf(hugeCount)}), recordingRefusal::kDamaged},
        {"more objects than a chunk holds", afterHeader({tooManyObjects}),
         recordingRefusal::kDamaged},
        {"an object of a class that is no game object", afterHeader({stranger}),
         recordingRefusal::kDamaged},
        {"an object without its tick", afterHeader({objectWithoutTick}),
         recordingRefusal::kDamaged},
        {"a tick 2^63 - 1 µs after a period", afterHeader({chunkOf(secondTickOffset(INT64_MAX))}),
         recordingRefusal::kDamaged},
        {"a tick 2^63 µs before a period", afterHeader({chunkOf(secondTickOffset(INT64_MIN))}),
         recordingRefusal::kDamaged},
        {"a tick 2^62 µs after a period", afterHeader({chunkOf(uintDelta)}),
         recordingRefusal::kDamaged},
        {"a tick before the last one",
         afterHeader({chunkOf(secondTickOffset(-kScriptedTickPeriod - 1))}),
         recordingRefusal::kDamaged},
        {"a first tick not at the header's start", afterHeader({chunkOf(lateFirst)}),
         recordingRefusal::kDamaged},
        {"more ticks than a chunk holds",
         afterHeader({chunkOf(quietTicks(kMostTicksPerChunk + 1))}), recordingRefusal::kDamaged},
        {"a chunk that skips ticks", afterHeader({chunkOf(quietTicks(3), 5)}),
         recordingRefusal::kDamaged},
        {"a digest between two checks", afterHeader({digestOffTheGrid}),
         recordingRefusal::kDamaged},
        {"a part of another kind", afterHeader({BMessage('prfs')}), recordingRefusal::kDamaged},
        {"a trailer with other ticks", afterHeader({chunkOf(quietTicks(kGameTicks)), wrongTrailer}),
         recordingRefusal::kDamaged},
        {"a chunk after the trailer", afterTheEnd, recordingRefusal::kDamaged},
        {"two trailers", trailerTwice, recordingRefusal::kDamaged},
    };
    for (const damageCase& c : cases) {
        SCOPED_TRACE(c.name);
        recordingRead read = readRecording(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(read.iRefusal, c.refusal);
        EXPECT_FALSE(read.iSWhy.empty());
        EXPECT_TRUE(read.iRecording.iVTicks.empty() || read.iRefusal == recordingRefusal::kNone);
        if (read.iRefusal == recordingRefusal::kNone)
            replayRecording(read.iRecording);
    }
    EXPECT_EQ(gStrangersRebuilt, 0);
}

// The header of a round played together, as the writer writes one but for what a case
// changes.
struct roundHeaderFields
{
    int32 format = kTogetherFormatVersion;
    int32 players = 2;
    int32 local = 1;
    std::vector<std::string> names = {"Ann", "Bea"};
    bool withPlayers = true;
};

BMessage roundHeader(const roundHeaderFields& fields)
{
    BMessage header(kHeader);
    header.AddInt32("format", fields.format);
    header.AddString("program", "scripted");
    header.AddInt64("tick period", kScriptedTickPeriod);
    header.AddInt64("first tick", 7000000);
    header.AddInt16("first id", 30);
    if (fields.withPlayers) {
        header.AddInt32("players", fields.players);
        header.AddInt32("local player", fields.local);
    }
    for (const std::string& name : fields.names)
        header.AddString("name", name.c_str());
    return header;
}

// A round's header, then the given parts.
std::vector<char> afterRoundHeader(std::initializer_list<BMessage> parts)
{
    std::vector<char> bytes = flattened(roundHeader({}));
    for (const BMessage& part : parts) {
        std::vector<char> more = flattened(part);
        bytes.insert(bytes.end(), more.begin(), more.end());
    }
    return bytes;
}

// The ticks field of n ticks of a round of two, a period apart, with no commands.
std::string quietRoundTicks(int n)
{
    std::string ticks;
    for (int i = 0; i < n; i++) {
        appendVarInt(ticks, i == 0 ? -kScriptedTickPeriod : 0);
        appendVarUint(ticks, 0);
        appendVarUint(ticks, 0);
    }
    return ticks;
}

TEST(DamagedRecording, WhatNoRoundsRecordingHolds_IsRefusedWithItsReason)
{
    // What the cases change is all that is wrong with them.
    std::vector<char> plainBytes = afterRoundHeader({chunkOf(quietRoundTicks(30))});
    recordingRead plain = readRecording(plainBytes.data(), plainBytes.size());
    ASSERT_EQ(plain.iRefusal, recordingRefusal::kNone) << plain.iSWhy;
    EXPECT_EQ(plain.iRecording.iVNames, (std::vector<std::string>{"Ann", "Bea"}));
    EXPECT_EQ(plain.iRecording.iILocalPlayer, 1);

    auto header = [](std::function<void(roundHeaderFields&)> change) {
        roundHeaderFields fields;
        change(fields);
        return flattened(roundHeader(fields));
    };

    std::string lastPlayerMissing = quietRoundTicks(1);
    appendVarInt(lastPlayerMissing, 0);
    appendVarUint(lastPlayerMissing, 0); // player 0's count, and no more
    std::string tooManyCommands = quietRoundTicks(1);
    appendVarInt(tooManyCommands, 0);
    appendVarUint(tooManyCommands, 0);
    appendVarUint(tooManyCommands, kMostCommandsPerTick + 1);
    tooManyCommands += std::string(kMostCommandsPerTick + 1, 'F');

    BMessage withObject = chunkOf(quietRoundTicks(1));
    BMessage rock('obj ');
    rock.AddString("class", "rock");
    withObject.AddInt32("object tick", 0);
    withObject.AddMessage("object", &rock);
    BMessage digestOfAGameAlone = chunkOf(quietRoundTicks(600));
    digestOfAGameAlone.AddInt32("digest tick", 500);
    digestOfAGameAlone.AddInt64("digest", 1);

    struct damageCase
    {
        const char* name;
        std::vector<char> bytes;
        recordingRefusal refusal;
    };
    const damageCase cases[] = {
        {"a round's format without its players",
         header([](roundHeaderFields& f) { f.withPlayers = false; }), recordingRefusal::kDamaged},
        {"a round of one", header([](roundHeaderFields& f) {
             f.players = 1;
             f.local = 0;
         }),
         recordingRefusal::kDamaged},
        {"a round of five", header([](roundHeaderFields& f) {
             f.players = 5;
             f.names = {"A", "B", "C", "D", "E"};
         }),
         recordingRefusal::kDamaged},
        {"a local player beyond the round's", header([](roundHeaderFields& f) { f.local = 2; }),
         recordingRefusal::kDamaged},
        {"a local player below 0", header([](roundHeaderFields& f) { f.local = -1; }),
         recordingRefusal::kDamaged},
        {"fewer names than players", header([](roundHeaderFields& f) { f.names = {"Ann"}; }),
         recordingRefusal::kDamaged},
        {"more names than players", header([](roundHeaderFields& f) {
             f.names = {"Ann", "Bea", "Cy"};
         }),
         recordingRefusal::kDamaged},
        {"an empty name", header([](roundHeaderFields& f) { f.names[1] = ""; }),
         recordingRefusal::kDamaged},
        {"a name of 65 bytes",
         header([](roundHeaderFields& f) { f.names[1] = std::string(65, 'z'); }),
         recordingRefusal::kDamaged},
        {"a name with an escape", header([](roundHeaderFields& f) { f.names[0] = "A\x1b[2Jnn"; }),
         recordingRefusal::kDamaged},
        {"a name with a C1 control",
         header([](roundHeaderFields& f) { f.names[0] = "A\xc2\x9bn"; }),
         recordingRefusal::kDamaged},
        {"a name cut inside a character",
         header([](roundHeaderFields& f) { f.names[0] = "Zo\xc3"; }), recordingRefusal::kDamaged},
        {"a round of another format version",
         header([](roundHeaderFields& f) { f.format = kTogetherFormatVersion + 1; }),
         recordingRefusal::kOtherVersion},
        {"a tick without the last player's commands",
         afterRoundHeader({chunkOf(lastPlayerMissing)}), recordingRefusal::kDamaged},
        {"a player's tick of 256 commands", afterRoundHeader({chunkOf(tooManyCommands)}),
         recordingRefusal::kDamaged},
        {"an object from the network in a round", afterRoundHeader({withObject}),
         recordingRefusal::kDamaged},
        {"a digest after 500 ticks, off the round's checks", afterRoundHeader({digestOfAGameAlone}),
         recordingRefusal::kDamaged},
    };
    for (const damageCase& c : cases) {
        SCOPED_TRACE(c.name);
        recordingRead read = readRecording(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(read.iRefusal, c.refusal);
        EXPECT_FALSE(read.iSWhy.empty());
        EXPECT_TRUE(read.iRecording.iVTicks.empty());
    }
}

// Bytes after the last whole chunk that are no message at all, as a disk that filled up
// leaves them: the game up to there plays.
TEST(DamagedRecording, GarbageAfterAWholeChunk_PlaysToThatChunk)
{
    const recordedGame& game = scriptedGame1000();
    std::vector<char> bytes(game.iVBytes.begin(),
                            game.iVBytes.begin() + static_cast<long>(game.iVPartEnds[2]));
    bytes.insert(bytes.end(), 300, '\0');
    recordingRead read = readRecording(bytes.data(), bytes.size());
    ASSERT_EQ(read.iRefusal, recordingRefusal::kNone) << read.iSWhy;
    EXPECT_TRUE(read.iBCut);
    EXPECT_EQ(static_cast<int32>(read.iRecording.iVTicks.size()), 2 * kTicksPerChunk);
}

// A file larger than any recording is refused before it is read, from memory or from disk.
TEST(DamagedRecording, LargerThanAnyRecording_IsUnreadable)
{
    std::vector<char> huge = headerBytes();
    huge.resize(kMostFileBytes + 1);
    EXPECT_EQ(readRecording(huge.data(), huge.size()).iRefusal, recordingRefusal::kUnreadable);

    ScratchDirectory scratch;
    std::string path = scratch.path() + "/huge.qrec";
    {
        std::ofstream file(path, std::ios::binary);
        file.write(huge.data(), static_cast<std::streamsize>(headerBytes().size()));
    }
    std::filesystem::resize_file(path, kMostFileBytes + 1);
    EXPECT_EQ(readRecordingFile(path.c_str()).iRefusal, recordingRefusal::kUnreadable);
    EXPECT_EQ(readRecordingFile((scratch.path() + "/missing.qrec").c_str()).iRefusal,
              recordingRefusal::kUnreadable);
    EXPECT_EQ(readRecordingFile(scratch.path().c_str()).iRefusal, recordingRefusal::kUnreadable);
}

} // namespace
