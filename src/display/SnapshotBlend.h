#pragma once

// Drawing between two snapshots, for smooth mode: each object of the newer snapshot at the
// place and orientation between where the two snapshots have it that a frame's time gives,
// so that a view drawing faster than the simulation ticks shows motion between the ticks.
// Used on a view's thread; the snapshots are only read.

#include "platform/support/SupportDefs.h"

#include <memory>
#include <utility>
#include <vector>

class gameObject;
class ringMaster;

class SnapshotBlend
{
public:
    // The simulation's tick period: the longest time a frame takes to go from the older
    // snapshot to the newer, whatever the gap between them (a pause makes it long).
    static constexpr bigtime_t kTickPeriod = 33333;

    SnapshotBlend();
    ~SnapshotBlend();
    SnapshotBlend(const SnapshotBlend&) = delete;
    SnapshotBlend& operator=(const SnapshotBlend&) = delete;

    // Whether the two snapshots were stamped by the driver in one game, newer after older:
    // only then does any object blend.
    static bool follow(const ringMaster& older, const ringMaster& newer);
    // How far a frame at time now lies from older (0) to newer (1): the time since newer's
    // tick began over the time between the two ticks' starts (at most kTickPeriod). 1 when
    // the two do not follow each other.
    static float fraction(const ringMaster& older, const ringMaster& newer, bigtime_t now);

    // The arena to draw: newer itself when older is null, alpha is 1 or the two do not
    // follow each other; else a copy of newer, kept until the next call, whose objects stand
    // a fraction alpha of the way from older's place to newer's (orientations normalised
    // linearly, a ship's direction vectors from the blended one). An object stands as in
    // newer when it is new, when its identifier is not one object's alone in both
    // snapshots, when it changed kind, or when it moved further than its speed allows in the
    // ticks between them (a network update, a push out of another object).
    ringMaster& blend(const ringMaster* older, ringMaster& newer, float alpha);
    // How many objects the last blend placed between the two snapshots.
    int32 blendedCount() const { return iIBlended; }

private:
    std::unique_ptr<ringMaster> iRmBlend;
    // The older snapshot's objects by identifier, and the newer's identifiers, sorted;
    // kept from frame to frame so that a blend allocates nothing once warmed up.
    std::vector<std::pair<int16, const gameObject*>> iVOlder;
    std::vector<int16> iVNewerIds;
    int32 iIBlended = 0;
};
