// A replay file, as --replay and the High Scores window's Watch read one: read through the
// bounded reader, and what it takes stepped for a few hundred ticks as the headless replay
// steps it, so that the player and the world see hostile archives, commands and tick starts
// too, of a game of one's own or of a round played together. What is taken keeps every
// bound of the format, and writes again through the game's writer and reads back the same.

#include "FuzzCheck.h"

#include "ScriptedRecording.h"
#include "replay/RecordedName.h"
#include "replay/RecordingReader.h"
#include "replay/RecordingWriter.h"
#include "replay/ReplayFormat.h"
#include "world/Players.h"

#include <cstring>
#include <string>
#include <vector>

using namespace replayFormat;

namespace {

const int32 kTicksPlayed = 300;

void checkBounds(const GameRecording& recording)
{
    const auto ticks = static_cast<int32>(recording.iVTicks.size());
    const bool together = recording.together();
    FUZZ_CHECK(recording.iIFormat == (together ? kTogetherFormatVersion : kFormatVersion),
               "a taken recording is of our formats, a round's of the round's");
    FUZZ_CHECK(recording.iIPlayers >= 1 && recording.iIPlayers <= kMostPlayers &&
                   recording.iILocalPlayer >= 0 && recording.iILocalPlayer < recording.iIPlayers,
               "a taken recording has one to four players, the local one of them");
    FUZZ_CHECK(recording.iVNames.size() ==
                   (together ? static_cast<size_t>(recording.iIPlayers) : size_t(0)),
               "a round names every player");
    for (const std::string& name : recording.iVNames)
        FUZZ_CHECK(isRecordableName(name), "a player's name is text");
    FUZZ_CHECK(ticks <= kMostTicks, "a taken recording has a bounded count of ticks");
    FUZZ_CHECK(!recording.iBEnded || recording.iIFinalTicks == ticks,
               "the trailer counts the ticks read");
    bigtime_t last = recording.iBtFirstTick;
    for (const recordedTick& tick : recording.iVTicks) {
        FUZZ_CHECK(tick.iBtStart >= last &&
                       tick.iBtStart - last <= kMostTickDelta + recording.iBtTickPeriod,
                   "ticks begin in order, a bounded time apart");
        size_t counted = 0;
        for (int32 player = 0; together && player < recording.iIPlayers; player++)
            counted += tick.iAU8Counts[static_cast<size_t>(player)];
        FUZZ_CHECK(together ? counted == tick.iSCommands.size()
                            : tick.iSCommands.size() <= static_cast<size_t>(kMostCommandsPerTick),
                   "a tick has a bounded count of commands, each player's");
        last = tick.iBtStart;
    }
    FUZZ_CHECK(!together || recording.iVObjects.empty(), "no object enters a round");
    const int32 every = together ? kTogetherDigestEvery : kDigestEvery;
    int32 lastObject = 0;
    for (const recordedObject& object : recording.iVObjects) {
        FUZZ_CHECK(object.iITick >= lastObject && object.iITick < ticks,
                   "objects enter in order, before a tick read");
        lastObject = object.iITick;
    }
    for (const auto& digest : recording.iMDigests)
        FUZZ_CHECK(digest.first > 0 && digest.first <= ticks && digest.first % every == 0,
                   "digests follow whole counts of ticks");
}

// The recording as the game's writer writes it, tick by tick.
std::vector<char> rewritten(const GameRecording& recording)
{
    std::vector<char> bytes;
    RecordingWriter::Sink sink = [&bytes](std::vector<char>&& part) {
        bytes.insert(bytes.end(), part.begin(), part.end());
    };
    RecordingWriter writer =
        recording.together()
            ? RecordingWriter(
                  sink, recording.iSProgram.c_str(), recording.iBtTickPeriod, recording.iI16FirstId,
                  recordedPlayers{recording.iIPlayers, recording.iILocalPlayer, recording.iVNames})
            : RecordingWriter(sink, recording.iSProgram.c_str(), recording.iBtTickPeriod,
                              recording.iI16FirstId);
    std::vector<std::string> players;
    size_t nextObject = 0;
    for (size_t i = 0; i < recording.iVTicks.size(); i++) {
        while (nextObject < recording.iVObjects.size() &&
               recording.iVObjects[nextObject].iITick == static_cast<int32>(i))
            writer.objectEntered(recording.iVObjects[nextObject++].iMArchive);
        if (recording.together()) {
            recording.iVTicks[i].playerCommands(recording.iIPlayers, players);
            writer.tickBegun(recording.iVTicks[i].iBtStart, players);
        } else {
            writer.tickBegun(recording.iVTicks[i].iBtStart, recording.iVTicks[i].iSCommands);
        }
        auto digest = recording.iMDigests.find(static_cast<int32>(i) + 1);
        writer.tickStepped(digest != recording.iMDigests.end() ? digest->second : 0);
    }
    writer.finish(recording.iU64FinalDigest, recording.iFScore);
    return bytes;
}

void checkRoundTrip(const GameRecording& recording)
{
    if (recording.iVTicks.empty())
        return; // the writer writes nothing for a game that never ticked
    std::vector<char> bytes = rewritten(recording);
    recordingRead again = readRecording(bytes.data(), bytes.size());
    FUZZ_CHECK(again.iRefusal == recordingRefusal::kNone && !again.iBCut,
               "a taken recording written again reads back whole");
    const GameRecording& copy = again.iRecording;
    FUZZ_CHECK(
        copy.iSProgram == recording.iSProgram && copy.iBtTickPeriod == recording.iBtTickPeriod &&
            copy.iI16FirstId == recording.iI16FirstId &&
            copy.iVTicks.size() == recording.iVTicks.size() &&
            copy.iVObjects.size() == recording.iVObjects.size() &&
            copy.iIFormat == recording.iIFormat && copy.iIPlayers == recording.iIPlayers &&
            copy.iILocalPlayer == recording.iILocalPlayer && copy.iVNames == recording.iVNames,
        "a recording written again holds the same game");
    for (size_t i = 0; i < copy.iVTicks.size(); i++)
        FUZZ_CHECK(copy.iVTicks[i].iBtStart == recording.iVTicks[i].iBtStart &&
                       copy.iVTicks[i].iSCommands == recording.iVTicks[i].iSCommands &&
                       copy.iVTicks[i].iAU8Counts == recording.iVTicks[i].iAU8Counts,
                   "a recording written again holds the same ticks");
    for (size_t i = 0; i < copy.iVObjects.size(); i++)
        FUZZ_CHECK(copy.iVObjects[i].iITick == recording.iVObjects[i].iITick,
                   "a recording written again holds the same objects");
    for (const auto& digest : recording.iMDigests) {
        auto found = copy.iMDigests.find(digest.first);
        FUZZ_CHECK(found != copy.iMDigests.end() && found->second == digest.second,
                   "a recording written again holds the same digests");
    }
    FUZZ_CHECK(copy.iU64FinalDigest == recording.iU64FinalDigest &&
                   std::memcmp(&copy.iFScore, &recording.iFScore, sizeof(float)) == 0,
               "a recording written again ends the same");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    recordingRead read = readRecording(data, size);
    if (read.iRefusal != recordingRefusal::kNone) {
        FUZZ_CHECK(!read.iSWhy.empty(), "a refusal says why");
        return 0;
    }
    checkBounds(read.iRecording);
    checkRoundTrip(read.iRecording);
    replayedGame played = replayRecording(read.iRecording, kTicksPlayed);
    FUZZ_CHECK(played.iIHeld <= played.iIChecks, "no more checks hold than were made");
    return 0;
}
