#include "WorldTestClock.h"

#include "world/ringMaster.h"

WorldTestClock::WorldTestClock(ringMaster*& arena, bigtime_t start) : iRmArena(arena), iBtNow(start)
{
}

void WorldTestClock::set(bigtime_t time)
{
    iBtNow = time;
    iAwActing.reset();
    if (iRmArena == nullptr)
        return;
    iRmArena->iWsSources.iWcClock.beginTick(time);
    iAwActing.emplace(iRmArena->iWsSources);
}
