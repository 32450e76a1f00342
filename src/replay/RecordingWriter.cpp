#include "replay/RecordingWriter.h"

#include "replay/RecordedName.h"
#include "replay/ReplayFormat.h"
#include "replay/VarInt.h"
#include "world/Players.h"

#include <algorithm>

using namespace replayFormat;

RecordingWriter::RecordingWriter(Sink sink, const char* program, bigtime_t tickPeriod,
                                 int16 firstId)
    : iSink(std::move(sink)), iSProgram(program != nullptr ? program : ""),
      iBtTickPeriod(tickPeriod), iI16FirstId(firstId), iIDigestEvery(kDigestEvery), iMChunk(kChunk)
{
}

RecordingWriter::RecordingWriter(Sink sink, const char* program, bigtime_t tickPeriod,
                                 int16 firstId, recordedPlayers players)
    : RecordingWriter(std::move(sink), program, tickPeriod, firstId)
{
    iIPlayers = std::clamp<int32>(players.iIPlayers, 2, kMostPlayers);
    iIDigestEvery = kTogetherDigestEvery;
    iRpPlayers.iILocal = std::clamp<int32>(players.iILocal, 0, iIPlayers - 1);
    iRpPlayers.iVNames = std::move(players.iVNames);
    iRpPlayers.iVNames.resize(static_cast<size_t>(iIPlayers));
    for (size_t player = 0; player < iRpPlayers.iVNames.size(); player++) {
        if (!isRecordableName(iRpPlayers.iVNames[player]))
            iRpPlayers.iVNames[player] = "Player " + std::to_string(player + 1);
    }
}

void RecordingWriter::objectEntered(const BMessage& archive)
{
    if (iBFinished || together())
        return;
    iMChunk.AddInt32("object tick", iITicks);
    iMChunk.AddMessage("object", &archive);
}

bool RecordingWriter::beginTick(bigtime_t start)
{
    if (iBFinished)
        return false;
    if (iITicks == 0) {
        BMessage header(kHeader);
        header.AddInt32("format", together() ? kTogetherFormatVersion : kFormatVersion);
        header.AddString("program", iSProgram.c_str());
        header.AddInt64("tick period", iBtTickPeriod);
        header.AddInt64("first tick", start);
        header.AddInt16("first id", iI16FirstId);
        if (together()) {
            header.AddInt32("players", iIPlayers);
            header.AddInt32("local player", iRpPlayers.iILocal);
            for (const std::string& name : iRpPlayers.iVNames)
                header.AddString("name", name.c_str());
        }
        emit(header);
        iBtLastStart = start;
    }
    appendVarInt(iSChunkTicks, start - iBtLastStart - iBtTickPeriod);
    iBtLastStart = start;
    return true;
}

void RecordingWriter::appendCommands(const std::string& commands)
{
    size_t count = std::min(commands.size(), static_cast<size_t>(kMostCommandsPerTick));
    appendVarUint(iSChunkTicks, count);
    iSChunkTicks.append(commands, 0, count);
}

void RecordingWriter::tickBegun(bigtime_t start, const std::string& commands)
{
    if (!beginTick(start))
        return;
    appendCommands(commands);
    // A round played together has a count for every player.
    for (int32 player = 1; player < iIPlayers; player++)
        appendVarUint(iSChunkTicks, 0);
}

void RecordingWriter::tickBegun(bigtime_t start, const std::vector<std::string>& commands)
{
    if (!beginTick(start))
        return;
    static const std::string kNone;
    for (size_t player = 0; player < static_cast<size_t>(iIPlayers); player++)
        appendCommands(player < commands.size() ? commands[player] : kNone);
}

bool RecordingWriter::digestDue() const
{
    return (iITicks + 1) % iIDigestEvery == 0;
}

void RecordingWriter::tickStepped(uint64 digest)
{
    if (iBFinished)
        return;
    iITicks += 1;
    if (iITicks % iIDigestEvery == 0) {
        iMChunk.AddInt32("digest tick", iITicks);
        iMChunk.AddInt64("digest", static_cast<int64>(digest));
    }
    if (iITicks - iIChunkFirst >= kTicksPerChunk)
        flushChunk();
}

void RecordingWriter::finish(uint64 digest, float score)
{
    if (iBFinished)
        return;
    flushChunk();
    // A game that never ticked has no header yet, and so nothing to play.
    if (iITicks > 0) {
        BMessage trailer(kTrailer);
        trailer.AddInt64("digest", static_cast<int64>(digest));
        trailer.AddFloat("score", score);
        trailer.AddInt32("ticks", iITicks);
        emit(trailer);
    }
    iBFinished = true;
}

void RecordingWriter::flushChunk()
{
    // Before the first tick there is no header, and objects that came in since the last tick
    // have no tick to enter at.
    if (iITicks == iIChunkFirst)
        return;
    iMChunk.AddInt32("first tick", iIChunkFirst);
    iMChunk.AddData("ticks", B_RAW_TYPE, iSChunkTicks.data(),
                    static_cast<ssize_t>(iSChunkTicks.size()));
    emit(iMChunk);
    iMChunk.MakeEmpty();
    iMChunk.what = kChunk;
    iSChunkTicks.clear();
    iIChunkFirst = iITicks;
}

void RecordingWriter::emit(const BMessage& message)
{
    ssize_t size = message.FlattenedSize();
    if (size <= 0 || !iSink)
        return;
    std::vector<char> bytes(static_cast<size_t>(size));
    if (message.Flatten(bytes.data(), size) == B_OK)
        iSink(std::move(bytes));
}
