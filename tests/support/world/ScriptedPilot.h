#pragma once

#include "controls/commandObject.h"
#include "platform/kernel/OS.h"

class ringMaster;
class ship;
class gameObject;

// Stands in for the player at the keys: every tick it sends its commands to the arena's
// input object, as the key mapper does for held keys.
class ScriptedPilot
{
public:
    virtual ~ScriptedPilot() = default;
    virtual void poll(const ringMaster& arena, ship& pilot, commandObject& receiver) = 0;

protected:
    // The rock closest to the ship, or null.
    static const gameObject* nearestRock(const ringMaster& arena, const ship& pilot);
    // Turns the nose toward target, one step a tick on each axis; answers whether the
    // target is already within a few degrees of the nose.
    static bool turnToward(const gameObject& target, const ship& pilot, commandObject& receiver);
};

// Turns toward the nearest rock and fires all the time.
class HunterPilot : public ScriptedPilot
{
public:
    void poll(const ringMaster& arena, ship& pilot, commandObject& receiver) override;
};

// Turns toward the nearest rock and thrusts at it once it is ahead; never fires.
class RammingPilot : public ScriptedPilot
{
public:
    void poll(const ringMaster& arena, ship& pilot, commandObject& receiver) override;
};

// Sends nothing: the ship sits at the centre until the rocks find it.
class IdlePilot : public ScriptedPilot
{
public:
    void poll(const ringMaster&, ship&, commandObject&) override {}
};

// Holds the fire key down and never turns: the shots go where the nose first pointed, one
// each fire interval of the world's clock.
class HoldFirePilot : public ScriptedPilot
{
public:
    void poll(const ringMaster& arena, ship& pilot, commandObject& receiver) override;
};

// Steps an arena the way the simulation driver does: each tick begins a full period after
// the last on the world's clock, then the pilot's commands, collisions, then moves with their
// flush. Keeps the count of what the flushes scored and removed.
class GameRunner
{
public:
    GameRunner(ringMaster** handle, ScriptedPilot& pilot, bigtime_t firstTick = 10033333);

    void tick();
    void run(int ticks);

    // Sum of the points of the rocks marked for deletion so far, added as the flush adds
    // them.
    float rockPointsDestroyed() const { return mRockPoints; }
    int rocksDestroyed() const { return mRocks; }
    int ticks() const { return mTicks; }

    static const bigtime_t kTickPeriod = 33333;

private:
    ringMaster** mHandle;
    ScriptedPilot& mPilot;
    bigtime_t mNextTick;
    float mRockPoints = 0;
    int mRocks = 0;
    int mTicks = 0;
};
