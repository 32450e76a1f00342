#include "replay/RecordingReader.h"

#include "platform/support/DataIO.h"
#include "replay/RecordedName.h"
#include "replay/ReplayFormat.h"
#include "replay/VarInt.h"
#include "world/Players.h"

#include <cstring>
#include <fstream>

using namespace replayFormat;

namespace {

recordingRead refused(recordingRefusal why, const std::string& text)
{
    recordingRead read;
    read.iRefusal = why;
    read.iSWhy = text;
    return read;
}

// Only the world's objects enter an arena: a recording is outside bytes, and other classes
// the program can rebuild from an archive (its windows and views) have no place in a game.
bool isWorldObject(const BMessage& archive)
{
    const char* name = nullptr;
    if (archive.FindString("class", &name) != B_OK)
        return false;
    for (const char* kind : {"rock", "projectile", "ship", "fragment", "shieldThing"})
        if (strcmp(name, kind) == 0)
            return true;
    return false;
}

// The players of a round played together, and the one whose game recorded it.
bool readPlayers(const BMessage& header, GameRecording& into)
{
    type_code type = 0;
    int32 names = 0;
    if (header.FindInt32("players", &into.iIPlayers) != B_OK || into.iIPlayers < 2 ||
        into.iIPlayers > kMostPlayers ||
        header.FindInt32("local player", &into.iILocalPlayer) != B_OK || into.iILocalPlayer < 0 ||
        into.iILocalPlayer >= into.iIPlayers || header.GetInfo("name", &type, &names) != B_OK ||
        names != into.iIPlayers)
        return false;
    for (int32 i = 0; i < names; i++) {
        const char* name = nullptr;
        if (header.FindString("name", i, &name) != B_OK)
            return false;
        std::string kept(name, strnlen(name, kMostNameBytes + 1));
        if (!isRecordableName(kept))
            return false;
        into.iVNames.push_back(std::move(kept));
    }
    return true;
}

bool readHeader(const BMessage& header, GameRecording& into, recordingRead& refusal)
{
    const char* program = nullptr;
    if (header.what != kHeader || header.FindInt32("format", &into.iIFormat) != B_OK) {
        refusal = refused(recordingRefusal::kNotARecording, "It is not a recording of a game.");
        return false;
    }
    if (into.iIFormat != kFormatVersion && into.iIFormat != kTogetherFormatVersion) {
        refusal = refused(recordingRefusal::kOtherVersion,
                          "It was recorded in format " + std::to_string(into.iIFormat) +
                              ", and this version of the game plays formats " +
                              std::to_string(kFormatVersion) + " and " +
                              std::to_string(kTogetherFormatVersion) + " only.");
        return false;
    }
    if (header.FindString("program", &program) != B_OK ||
        header.FindInt64("tick period", &into.iBtTickPeriod) != B_OK ||
        header.FindInt64("first tick", &into.iBtFirstTick) != B_OK ||
        header.FindInt16("first id", &into.iI16FirstId) != B_OK || into.iBtTickPeriod <= 0 ||
        into.iBtTickPeriod > 1000000 || into.iBtFirstTick < 0 ||
        into.iBtFirstTick > (INT64_MAX / 4) || into.iI16FirstId < 0 || into.iI16FirstId > 2500) {
        refusal = refused(recordingRefusal::kDamaged, "Its header is damaged.");
        return false;
    }
    into.iSProgram.assign(program, strnlen(program, kMostProgramLength));
    if (into.iIFormat == kTogetherFormatVersion && !readPlayers(header, into)) {
        refusal = refused(recordingRefusal::kDamaged, "Its header is damaged.");
        return false;
    }
    return true;
}

// Adds the chunk's ticks, objects and digests; false for a chunk no recording holds.
bool readChunk(const BMessage& chunk, GameRecording& into)
{
    int32 first = -1;
    const void* data = nullptr;
    ssize_t size = 0;
    if (chunk.FindInt32("first tick", &first) != B_OK ||
        first != static_cast<int32>(into.iVTicks.size()) ||
        chunk.FindData("ticks", B_RAW_TYPE, &data, &size) != B_OK || size < 0)
        return false;

    const auto* bytes = static_cast<const unsigned char*>(data);
    const size_t length = static_cast<size_t>(size);
    size_t at = 0;
    bigtime_t last = into.iVTicks.empty() ? into.iBtFirstTick : into.iVTicks.back().iBtStart;
    int32 count = 0;
    while (at < length) {
        int64 offset = 0;
        if (++count > kMostTicksPerChunk || static_cast<int32>(into.iVTicks.size()) >= kMostTicks ||
            !readVarInt(bytes, length, at, offset))
            return false;
        // The first tick of all begins at the header's start; every other one after the last.
        bool firstOfAll = into.iVTicks.empty();
        if (offset < -into.iBtTickPeriod || offset > kMostTickDelta)
            return false;
        int64 delta = firstOfAll ? 0 : offset + into.iBtTickPeriod;
        if (firstOfAll && offset != -into.iBtTickPeriod)
            return false;
        recordedTick tick;
        tick.iBtStart = last + delta;
        // A game of one's own has one player's commands, a round played together each one's.
        for (int32 player = 0; player < into.iIPlayers; player++) {
            uint64 commands = 0;
            if (!readVarUint(bytes, length, at, commands) ||
                commands > static_cast<uint64>(kMostCommandsPerTick) || commands > length - at)
                return false;
            tick.iSCommands.append(reinterpret_cast<const char*>(bytes + at),
                                   static_cast<size_t>(commands));
            if (into.together())
                tick.iAU8Counts[static_cast<size_t>(player)] = static_cast<uint8>(commands);
            at += static_cast<size_t>(commands);
        }
        last = tick.iBtStart;
        into.iVTicks.push_back(std::move(tick));
    }
    const int32 end = static_cast<int32>(into.iVTicks.size());

    type_code type = 0;
    int32 objects = 0, objectTicks = 0;
    if (chunk.GetInfo("object", &type, &objects) != B_OK)
        objects = 0;
    if (chunk.GetInfo("object tick", &type, &objectTicks) != B_OK)
        objectTicks = 0;
    // No object comes in from the network in a round played together.
    if (objects != objectTicks || objects > kMostObjectsPerChunk ||
        (into.together() && objects > 0))
        return false;
    for (int32 i = 0; i < objects; i++) {
        recordedObject object;
        if (chunk.FindInt32("object tick", i, &object.iITick) != B_OK ||
            chunk.FindMessage("object", i, &object.iMArchive) != B_OK ||
            !isWorldObject(object.iMArchive) || object.iITick < first || object.iITick >= end ||
            (!into.iVObjects.empty() && object.iITick < into.iVObjects.back().iITick))
            return false;
        into.iVObjects.push_back(std::move(object));
    }

    int32 digests = 0, digestTicks = 0;
    if (chunk.GetInfo("digest", &type, &digests) != B_OK)
        digests = 0;
    if (chunk.GetInfo("digest tick", &type, &digestTicks) != B_OK)
        digestTicks = 0;
    const int32 every = into.together() ? kTogetherDigestEvery : kDigestEvery;
    if (digests != digestTicks || digests > kMostTicksPerChunk / every + 1)
        return false;
    for (int32 i = 0; i < digests; i++) {
        int32 after = 0;
        int64 digest = 0;
        if (chunk.FindInt32("digest tick", i, &after) != B_OK ||
            chunk.FindInt64("digest", i, &digest) != B_OK || after <= first || after > end ||
            after % every != 0)
            return false;
        into.iMDigests[after] = static_cast<uint64>(digest);
    }
    return true;
}

bool readTrailer(const BMessage& trailer, GameRecording& into)
{
    int64 digest = 0;
    if (trailer.FindInt64("digest", &digest) != B_OK ||
        trailer.FindFloat("score", &into.iFScore) != B_OK ||
        trailer.FindInt32("ticks", &into.iIFinalTicks) != B_OK ||
        into.iIFinalTicks != static_cast<int32>(into.iVTicks.size()))
        return false;
    into.iU64FinalDigest = static_cast<uint64>(digest);
    into.iBEnded = true;
    return true;
}

} // namespace

recordingRead readRecording(const void* bytes, size_t size)
{
    if (size > kMostFileBytes)
        return refused(recordingRefusal::kUnreadable, "It is larger than any recording.");
    // An empty file (a game that never ticked, a disk that was full) holds no header.
    if (bytes == nullptr || size == 0)
        return refused(recordingRefusal::kNotARecording, "It is not a recording of a game.");
    BMemoryIO stream(bytes, size);
    recordingRead read;
    GameRecording& recording = read.iRecording;

    BMessage header;
    if (header.Unflatten(&stream) != B_OK)
        return refused(recordingRefusal::kNotARecording, "It is not a recording of a game.");
    recordingRead refusal;
    if (!readHeader(header, recording, refusal))
        return refusal;

    while (static_cast<size_t>(stream.Position()) < size) {
        BMessage part;
        if (part.Unflatten(&stream) != B_OK) {
            read.iBCut = true;
            break;
        }
        if (recording.iBEnded)
            return refused(recordingRefusal::kDamaged, "It goes on after its end.");
        bool taken = part.what == kChunk     ? readChunk(part, recording)
                     : part.what == kTrailer ? readTrailer(part, recording)
                                             : false;
        if (!taken)
            return refused(recordingRefusal::kDamaged,
                           "It is damaged after tick " + std::to_string(recording.iVTicks.size()) +
                               ".");
    }
    if (!recording.iBEnded)
        read.iBCut = true;
    return read;
}

recordingRead readRecordingFile(const char* path)
{
    std::ifstream file(path != nullptr ? path : "", std::ios::binary);
    if (!file)
        return refused(recordingRefusal::kUnreadable, "It cannot be read.");
    file.seekg(0, std::ios::end);
    std::streamoff length = file.tellg();
    if (length < 0)
        return refused(recordingRefusal::kUnreadable, "It cannot be read.");
    if (static_cast<uint64>(length) > kMostFileBytes)
        return refused(recordingRefusal::kUnreadable, "It is larger than any recording.");
    std::vector<char> bytes(static_cast<size_t>(length));
    file.seekg(0);
    if (length > 0 && !file.read(bytes.data(), length))
        return refused(recordingRefusal::kUnreadable, "It cannot be read.");
    return readRecording(bytes.data(), bytes.size());
}
