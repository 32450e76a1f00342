#include "sim/TickHistory.h"

#include "world/ringMaster.h"

#include <algorithm>

TickHistory::TickHistory() = default;
TickHistory::~TickHistory() = default;

void TickHistory::keep(int32 tick, const ringMaster& arena)
{
    if (tick < 0)
        return;
    Copy& slot = slotOf(tick);
    // The slot's arena is filled again rather than rebuilt: its lists keep their room.
    if (slot.iRmArena == nullptr)
        slot.iRmArena = std::make_unique<ringMaster>(arena);
    else
        *slot.iRmArena = arena;
    slot.iITick = tick;
    iINewest = tick;
}

bool TickHistory::holds(int32 tick) const
{
    if (tick < 0 || iINewest < 0 || tick > iINewest || tick <= iINewest - kDepth)
        return false;
    const Copy& slot = slotOf(tick);
    return slot.iITick == tick && slot.iRmArena != nullptr;
}

bool TickHistory::restore(int32 tick, ringMaster& arena) const
{
    if (!holds(tick))
        return false;
    arena = *slotOf(tick).iRmArena;
    return true;
}

int32 TickHistory::oldest() const
{
    if (iINewest < 0)
        return -1;
    int32 oldest = iINewest;
    for (int32 tick = iINewest - 1; tick > iINewest - kDepth && holds(tick); tick--)
        oldest = tick;
    return oldest;
}

void TickHistory::clear()
{
    for (Copy& slot : iACopies) {
        slot.iITick = -1;
        slot.iRmArena.reset();
    }
    iINewest = -1;
}
