#pragma once

#include "platform/support/SupportDefs.h"

#include <array>
#include <memory>

class ringMaster;

// Restorable copies of an arena as it stood before each of the last kDepth ticks stepped:
// its objects, wave, scores and its world's clock, generator and identifiers, everything a
// step reads. A game played together goes back to one of them when commands arrive that
// differ from those its ticks were stepped with, and steps again to now. Apart from the
// snapshots the driver posts to the windows; used on the driver's thread alone.
//
// Ticks are counted from the round's first, 0.
class TickHistory
{
public:
    static constexpr int32 kDepth = 16;

    TickHistory();
    ~TickHistory();
    TickHistory(const TickHistory&) = delete;
    TickHistory& operator=(const TickHistory&) = delete;

    // Keeps a copy of arena as it stands before tick is stepped. Copies of later ticks
    // belong to a past that is being stepped again, and are held no more.
    void keep(int32 tick, const ringMaster& arena);
    // Whether the copy of the state before tick is held: one of the last kDepth kept.
    bool holds(int32 tick) const;
    // Puts arena back as it stood before tick, in place (its address, the objects' handle,
    // stays); false, and arena untouched, when that copy is not held. The copies stay.
    bool restore(int32 tick, ringMaster& arena) const;
    // The oldest tick whose copy is held, or -1 when none is.
    int32 oldest() const;
    // The newest, or -1.
    int32 newest() const { return iINewest; }
    void clear();

private:
    struct Copy
    {
        int32 iITick = -1;
        std::unique_ptr<ringMaster> iRmArena;
    };
    Copy& slotOf(int32 tick) { return iACopies[static_cast<size_t>(tick % kDepth)]; }
    const Copy& slotOf(int32 tick) const { return iACopies[static_cast<size_t>(tick % kDepth)]; }

    std::array<Copy, kDepth> iACopies;
    int32 iINewest = -1;
};
