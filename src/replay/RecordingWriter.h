#pragma once

#include "platform/app/Message.h"
#include "platform/support/SupportDefs.h"

#include <functional>
#include <string>
#include <vector>

// Turns a game, tick by tick as the driver steps it, into the messages of its recording
// (replay/ReplayFormat.h), and hands each one flattened to a sink as soon as it is whole: the
// header with the first tick, a chunk every kTicksPerChunk ticks, the trailer at the end.
// Used on the driver's thread only; the sink must not wait on anything slow.
class RecordingWriter
{
public:
    using Sink = std::function<void(std::vector<char>&& flattened)>;

    RecordingWriter(Sink sink, const char* program, bigtime_t tickPeriod, int16 firstId);

    // A network object that entered the arena just before the next tick.
    void objectEntered(const BMessage& archive);
    // The tick about to be stepped: its start and the commands its ship receives.
    void tickBegun(bigtime_t start, const std::string& commands);
    // After the step: the world's digest, kept when the count of ticks asks for one.
    void tickStepped(uint64 digest);
    // Whether the count of ticks stepped so far asks for a digest after the next step.
    bool digestDue() const;
    // Flushes what is left and the trailer; nothing is taken afterwards.
    void finish(uint64 digest, float score);

    int32 ticks() const { return iITicks; }
    bool finished() const { return iBFinished; }

private:
    void flushChunk();
    void emit(const BMessage& message);

    Sink iSink;
    std::string iSProgram;
    bigtime_t iBtTickPeriod;
    int16 iI16FirstId;
    bigtime_t iBtLastStart = 0;
    int32 iITicks = 0;
    int32 iIChunkFirst = 0;
    std::string iSChunkTicks;
    BMessage iMChunk;
    bool iBFinished = false;
};
