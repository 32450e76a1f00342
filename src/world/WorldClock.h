#pragma once

#include "platform/support/SupportDefs.h"

// The world's time, in microseconds: the start of the tick being stepped, plus 1 for every
// read after the first within the tick, as a real clock would move on between reads. Where
// the starts come from (the real clock in live play, a recording when one is watched) is
// the driver's business; the world only ever reads this.
class WorldClock
{
public:
    void beginTick(bigtime_t start)
    {
        iBtTickStart = start;
        iBtReads = 0;
    }
    bigtime_t now() { return iBtTickStart + iBtReads++; }
    bigtime_t tickStart() const { return iBtTickStart; }

private:
    bigtime_t iBtTickStart = 0;
    bigtime_t iBtReads = 0;
};
