#pragma once

// The world's clock as a test moves it.

#include "platform/support/SupportDefs.h"
#include "world/WorldSources.h"

#include <optional>

class ringMaster;

// Follows the arena that arena points at (null while there is none): every move begins a
// tick there at the new time, and makes that arena's world acting on the test's thread, so
// that objects the test builds and commands belong to it as they would in a step.
class WorldTestClock
{
public:
    explicit WorldTestClock(ringMaster*& arena, bigtime_t start = 10000000);

    bigtime_t now() const { return iBtNow; }
    void set(bigtime_t time);
    void advance(bigtime_t microseconds) { set(iBtNow + microseconds); }

private:
    ringMaster*& iRmArena;
    bigtime_t iBtNow;
    std::optional<ActingWorld> iAwActing;
};
