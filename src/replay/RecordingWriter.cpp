#include "replay/RecordingWriter.h"

#include "replay/ReplayFormat.h"
#include "replay/VarInt.h"

using namespace replayFormat;

RecordingWriter::RecordingWriter(Sink sink, const char* program, bigtime_t tickPeriod,
                                 int16 firstId)
    : iSink(std::move(sink)), iSProgram(program != nullptr ? program : ""),
      iBtTickPeriod(tickPeriod), iI16FirstId(firstId), iMChunk(kChunk)
{
}

void RecordingWriter::objectEntered(const BMessage& archive)
{
    if (iBFinished)
        return;
    iMChunk.AddInt32("object tick", iITicks);
    iMChunk.AddMessage("object", &archive);
}

void RecordingWriter::tickBegun(bigtime_t start, const std::string& commands)
{
    if (iBFinished)
        return;
    if (iITicks == 0) {
        BMessage header(kHeader);
        header.AddInt32("format", kFormatVersion);
        header.AddString("program", iSProgram.c_str());
        header.AddInt64("tick period", iBtTickPeriod);
        header.AddInt64("first tick", start);
        header.AddInt16("first id", iI16FirstId);
        emit(header);
        iBtLastStart = start;
    }
    appendVarInt(iSChunkTicks, start - iBtLastStart - iBtTickPeriod);
    iBtLastStart = start;
    appendVarUint(iSChunkTicks, commands.size());
    iSChunkTicks += commands;
}

bool RecordingWriter::digestDue() const
{
    return (iITicks + 1) % kDigestEvery == 0;
}

void RecordingWriter::tickStepped(uint64 digest)
{
    if (iBFinished)
        return;
    iITicks += 1;
    if (iITicks % kDigestEvery == 0) {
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
