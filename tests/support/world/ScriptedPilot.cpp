#include "ScriptedPilot.h"

#include "world/ringMaster.h"
#include "world/ship.h"

#include <cmath>

namespace {

// Compared with components of a unit vector, so it is the sine of about 2.9 degrees.
const float kAimTolerance = 0.05f;

} // namespace

const gameObject* ScriptedPilot::nearestRock(const ringMaster& arena, const ship& pilot)
{
    const gameObject* nearest = nullptr;
    float nearestDistance = INFINITY;
    for (int32 i = 0; i < arena.iBlObjects.CountItems(); i++) {
        const gameObject* object = static_cast<gameObject*>(arena.iBlObjects.ItemAt(i));
        if (object->type() != ObjectKind::kRock)
            continue;
        float distance = (object->GlvLocation() - pilot.GlvLocation()).magnitude();
        if (distance < nearestDistance) {
            nearest = object;
            nearestDistance = distance;
        }
    }
    return nearest;
}

bool ScriptedPilot::turnToward(const gameObject& target, const ship& pilot, commandObject& receiver)
{
    GLvector toTarget = (target.GlvLocation() - pilot.GlvLocation()).normalized();
    float left = toTarget.dot(pilot.iGlvLeft);
    float up = toTarget.dot(pilot.iGlvUp);
    float ahead = toTarget.dot(pilot.iGlvTarget);
    // With the rock straight behind, left and up are both near 0, just as when it is straight
    // ahead; without this no turn would be sent.
    if (ahead < 0 && std::fabs(left) < kAimTolerance)
        left = 1; // straight behind: any way round will do
    if (left > kAimTolerance)
        receiver.command('4');
    else if (left < -kAimTolerance)
        receiver.command('6');
    if (up > kAimTolerance)
        receiver.command('5');
    else if (up < -kAimTolerance)
        receiver.command('8');
    // Uses the direction measured before the turns above. When it is true no turn was sent, so a
    // ramming pilot either turns or thrusts in a tick, never both.
    return ahead > 0 && std::fabs(left) <= kAimTolerance && std::fabs(up) <= kAimTolerance;
}

void HunterPilot::poll(const ringMaster& arena, ship& pilot, commandObject& receiver)
{
    if (const gameObject* target = nearestRock(arena, pilot))
        turnToward(*target, pilot, receiver);
    // Sent even when no rock is left.
    receiver.command('F');
}

void RammingPilot::poll(const ringMaster& arena, ship& pilot, commandObject& receiver)
{
    const gameObject* target = nearestRock(arena, pilot);
    if (target != nullptr && turnToward(*target, pilot, receiver))
        receiver.command(' ');
}

void HoldFirePilot::poll(const ringMaster&, ship&, commandObject& receiver)
{
    receiver.command('F');
}

GameRunner::GameRunner(ringMaster** handle, ScriptedPilot& pilot, bigtime_t firstTick)
    : mHandle(handle), mPilot(pilot), mNextTick(firstTick)
{
}

void GameRunner::tick()
{
    ringMaster* arena = *mHandle;
    arena->iWsSources.iWcClock.beginTick(mNextTick);
    mNextTick += kTickPeriod;
    if (arena->iGoInput != nullptr && arena->iGoInput->type() == ObjectKind::kShip) {
        ship* pilot = static_cast<ship*>(arena->iGoInput);
        ActingWorld acting(arena->iWsSources);
        mPilot.poll(*arena, *pilot, *pilot);
    }
    arena->collideObjects();
    // Rocks are only ever marked during collisions; the flush at the end of the moves
    // scores them in this order.
    for (int32 i = 0; i < arena->iBlDeadObjects.CountItems(); i++) {
        gameObject* dead = static_cast<gameObject*>(arena->iBlDeadObjects.ItemAt(i));
        if (dead->type() == ObjectKind::kRock) {
            mRockPoints += dead->points();
            mRocks++;
        }
    }
    arena->moveObjects();
    mTicks++;
}

void GameRunner::run(int ticks)
{
    for (int i = 0; i < ticks; i++)
        tick();
}
