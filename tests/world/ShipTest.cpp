#include "ArenaFixture.h"
#include "ObjectKindPrinting.h"
#include "ScriptedPilot.h"

#include "platform/app/Message.h"
#include "world/fragment.h"
#include "world/projectile.h"
#include "world/ringMaster.h"
#include "world/rock.h"
#include "world/shieldThing.h"
#include "world/ship.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

namespace {

class ShipTest : public ArenaFixture
{
protected:
    ShipTest() : ArenaFixture(Start::NewGame) {}

    projectile* lastShot() const
    {
        // The cast is unchecked, so call it only when the newest object is known to be a shot.
        return static_cast<projectile*>(arena->iBlNewObjects.LastItem());
    }

    // Something of the given mass that hits the resting ship head-on along x at speed, from
    // 2 away, where the arithmetic is exact.
    void ramWith(gameObject& other, float mass, float speed)
    {
        // Overrides the mass that follows from the object's size, so that mass * speed is exactly
        // the momentum of the impact.
        other.iGlfMass = mass;
        other.setLocation(player->iGlfX + 2, 0, 0);
        other.setMom(-speed, 0, 0);
        // The ship is stopped so that its own motion adds nothing to the impact.
        player->setMom(0, 0, 0);
        other.collisionCheck(*player);
    }
};

TEST_F(ShipTest, New_FullShieldsAxesAlignedAndLightHull)
{
    EXPECT_EQ(player->iGlfShieldsLeft, 10);
    EXPECT_EQ(player->iIShieldDisplayCounter, 0);
    EXPECT_EQ(player->iBtLastFire, 0);
    EXPECT_EQ(player->iBtLastEngineSound, 0);
    EXPECT_TRUE(player->mBNetUpdates);
    EXPECT_NEAR(player->iGlfMass, 9.817f, 1e-3);
    const GLvector* axes[] = {&player->iGlvTarget, &player->iGlvUp, &player->iGlvLeft};
    // Nose along z, up along y and left along x; the thrust and shot tests rely on this starting
    // attitude.
    const GLvector expected[] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    for (int i = 0; i < 3; i++) {
        EXPECT_FLOAT_EQ(axes[i]->iGlfX, expected[i].iGlfX);
        EXPECT_FLOAT_EQ(axes[i]->iGlfY, expected[i].iGlfY);
        EXPECT_FLOAT_EQ(axes[i]->iGlfZ, expected[i].iGlfZ);
    }
}

TEST_F(ShipTest, TurnSteps_HalfTurnFallsShortOf180Degrees)
{
    EXPECT_NEAR(ship::iQOneEighty.iFQ, 0.06208f, 1e-4);
    EXPECT_NEAR(ship::iQOneEighty.iFY, -1.47692f, 1e-4);
    // The steps are shared by all ships. A left turn acts about y and an upward turn about
    // negative x.
    EXPECT_FLOAT_EQ(ship::iQLeft.iFQ, std::cos(0.015f));
    EXPECT_FLOAT_EQ(ship::iQLeft.iFY, std::sin(0.03f));
    EXPECT_FLOAT_EQ(ship::iQUp.iFX, -std::sin(0.03f));
}

struct FireCase
{
    // In microseconds.
    bigtime_t gap;
    int shots;
};

std::ostream& operator<<(std::ostream& out, const FireCase& c)
{
    return out << "gap " << c.gap;
}

class FireRate : public ShipTest, public ::testing::WithParamInterface<FireCase>
{
};

TEST_P(FireRate, TwoFireCommands_FireOnlyWhenMoreThanAFifthOfASecondApart)
{
    player->command('F');
    clock.advance(GetParam().gap);
    player->command('f');
    EXPECT_EQ(countNew(ObjectKind::kProjectile), GetParam().shots);
}

// The limit is strict: exactly 200000 microseconds is still too soon, and one more is enough.
INSTANTIATE_TEST_SUITE_P(ShipTest, FireRate,
                         ::testing::Values(FireCase{0, 1}, FireCase{200000, 1},
                                           FireCase{200001, 2}));

struct ShotPlacementCase
{
    float speedAlongNose;
    float expectedDistance;
};

std::ostream& operator<<(std::ostream& out, const ShotPlacementCase& c)
{
    return out << "speed " << c.speedAlongNose;
}

class ShotPlacement : public ShipTest, public ::testing::WithParamInterface<ShotPlacementCase>
{
};

TEST_P(ShotPlacement, Fire_StartsShotAheadOfNoseClearOfTheHull)
{
    player->setLocation(1, 2, 3);
    player->setMom(0, 0, GetParam().speedAlongNose);
    player->command('F');
    ASSERT_EQ(countNew(ObjectKind::kProjectile), 1);
    projectile* shot = lastShot();
    EXPECT_NEAR(shot->iGlfZ - 3, GetParam().expectedDistance, 1e-5);
    EXPECT_FLOAT_EQ(shot->iGlfX, 1);
    EXPECT_FLOAT_EQ(shot->iGlfZMom, GetParam().speedAlongNose + 1.2f);
    EXPECT_EQ(shot->iGlfSize, 1);
    EXPECT_EQ(shot->iRingMasterHandle, &live);
}

INSTANTIATE_TEST_SUITE_P(ShipTest, ShotPlacement,
                         ::testing::Values(ShotPlacementCase{0, 4.0f},
                                           ShotPlacementCase{0.4f, 4.0f},
                                           ShotPlacementCase{0.6f, 4.2f},
                                           ShotPlacementCase{1.5f, 5.1f}));

TEST_F(ShipTest, ThrustEveryTick_EngineSoundsAtMostTwiceASecond)
{
    int sounds = 0;
    bigtime_t last = player->iBtLastEngineSound;
    for (int tick = 0; tick < 90; tick++) { // three seconds
        clock.advance(GameRunner::kTickPeriod);
        // Two thrusts in the same tick must share one sound limit and not sound separately.
        player->command(' ');
        player->command('w');
        if (player->iBtLastEngineSound != last) {
            EXPECT_GT(player->iBtLastEngineSound - last, 500000);
            last = player->iBtLastEngineSound;
            sounds++;
        }
        player->move();
    }
    // Ticks are about 33,333 microseconds apart, so the sound returns after 15 or 16 ticks.
    // Starting on the first tick, the sixth sound comes by tick 81 and a seventh would fall after
    // tick 90.
    EXPECT_EQ(sounds, 6);
}

struct ThrustCase
{
    unsigned char command;
    GLvector change;
};

std::ostream& operator<<(std::ostream& out, const ThrustCase& c)
{
    return out << "command '" << c.command << "'";
}

class Thrust : public ShipTest, public ::testing::WithParamInterface<ThrustCase>
{
};

TEST_P(Thrust, Command_ThrustsAlongTheShipsOwnAxes)
{
    // No move is needed, as thrust changes momentum at once.
    player->command(GetParam().command);
    EXPECT_FLOAT_EQ(player->iGlfXMom, GetParam().change.iGlfX);
    EXPECT_FLOAT_EQ(player->iGlfYMom, GetParam().change.iGlfY);
    EXPECT_FLOAT_EQ(player->iGlfZMom, GetParam().change.iGlfZ);
}

// One step is 0.02 along the nose, up or left axis, with the opposite command taking the negative.
// Mixed case shows that letters work either way.
INSTANTIATE_TEST_SUITE_P(
    ShipTest, Thrust,
    ::testing::Values(ThrustCase{' ', {0, 0, 0.02f}}, ThrustCase{'~', {0, 0, -0.02f}},
                      ThrustCase{'W', {0, 0.02f, 0}}, ThrustCase{'s', {0, -0.02f, 0}},
                      ThrustCase{'a', {0.02f, 0, 0}}, ThrustCase{'D', {-0.02f, 0, 0}}));

TEST_F(ShipTest, Turns_LastOneTickAndCancelOut)
{
    quaternion start = player->iQOrientation;
    for (int i = 0; i < 60; i++) {
        player->command('4');
        // Each move applies the pending turn and clears it, so sixty turns need sixty moves.
        player->move();
    }
    // Without this check the test would also pass if the turn commands did nothing.
    EXPECT_LT(player->iGlvTarget.iGlfZ, 0.5f) << "sixty steps left turn the nose well round";
    for (int i = 0; i < 60; i++) {
        player->command('6');
        player->move();
    }
    EXPECT_NEAR(player->iQOrientation.iFQ, start.iFQ, 1e-4);
    EXPECT_NEAR(player->iQOrientation.iFY, start.iFY, 1e-4);
    EXPECT_NEAR(player->iGlvTarget.iGlfZ, 1, 1e-4);
    // Back to the identity: no turn is left over for the next move.
    EXPECT_FLOAT_EQ(player->iQOrientationChange.iFQ, 1);
}

TEST_F(ShipTest, Turns_DirectionVectorsFollowOrientation)
{
    player->command('5');
    player->command('9');
    // Both turns are given before a single move, so they have to be combined and not overwrite
    // each other.
    player->move();
    float m[16];
    player->iQOrientation.complement().toMatrix(m);
    EXPECT_FLOAT_EQ(player->iGlvTarget.iGlfY, m[6]);
    EXPECT_GT(player->iGlvTarget.iGlfY, 0) << "turning up lifts the nose";
    EXPECT_NEAR(player->iGlvTarget.magnitude(), 1, 1e-5);
    // Nose and up must remain at right angles after a combined turn.
    EXPECT_NEAR(player->iGlvTarget.dot(player->iGlvUp), 0, 1e-5);
}

TEST_F(ShipTest, ForeignBytes_LeaveShipUnchanged)
{
    for (unsigned char c : {'U', 'R', 'x', 'O', '0', '\0'}) {
        player->command(c);
        // A full second per byte, so the firing limit cannot hide a shot that one of these bytes
        // set off.
        clock.advance(1000000);
    }
    EXPECT_EQ(player->GlvMomentum().magnitude(), 0);
    EXPECT_EQ(player->iQOrientationChange.iFQ, 1);
    EXPECT_EQ(arena->iBlNewObjects.CountItems(), 0);
}

TEST_F(ShipTest, PowerUp_FillsShieldsUpToFullWithoutChangingVelocity)
{
    player->iGlfShieldsLeft = 9.5f;
    auto* powerUp = new shieldThing(1.2f, &live);
    powerUp->setLocation(3, 0, 0).setMom(-0.5f, 0, 0);
    arena->addObject(powerUp, false);
    arena->flushObjects();
    player->setMom(0.1f, 0, 0);
    // Contact is reported, yet the ship keeps its velocity: a power-up is absorbed and does not
    // bounce. The shields stop at 10 although 9.5 + 1.2 is 10.7, and no shield bubble is shown.
    ASSERT_TRUE(powerUp->collisionCheck(*player));
    EXPECT_EQ(player->iGlfShieldsLeft, 10);
    EXPECT_FLOAT_EQ(player->iGlfXMom, 0.1f);
    EXPECT_EQ(player->iIShieldDisplayCounter, 0);
}

TEST_F(ShipTest, Impact_DrainsShieldsByMomentumAndShowsBubbleTenTicks)
{
    rock boulder(1, &live);
    ramWith(boulder, 1.5f, 1);
    // The resting ship meets 1.5 units of momentum along the line of centres.
    EXPECT_FLOAT_EQ(player->iGlfShieldsLeft, 8.5f);
    // The counter drops by one per move, so ten moves bring it to 0.
    EXPECT_EQ(player->iIShieldDisplayCounter, 10);
    for (int i = 0; i < 10; i++)
        player->move();
    EXPECT_EQ(player->iIShieldDisplayCounter, 0);
}

TEST_F(ShipTest, ImpactEqualToShields_BurstsIntoFragmentsAndLeaves)
{
    player->iGlfShieldsLeft = 0.5f;
    rock boulder(1, &live);
    ramWith(boulder, 0.5f, 1);
    EXPECT_EQ(player->iGlfShieldsLeft, 0);
    EXPECT_EQ(arena->iGoViewpoint, nullptr);
    EXPECT_EQ(arena->iGoInput, nullptr);
    int fragments = countNew(ObjectKind::kFragment);
    EXPECT_GE(fragments, 15);
    float spent = 0;
    for (int32 i = 0; i < arena->iBlNewObjects.CountItems(); i++) {
        auto* piece = static_cast<fragment*>(arena->iBlNewObjects.ItemAt(i));
        spent += piece->iGlfSize;
        EXPECT_GE(piece->iILifetime, 100);
        EXPECT_LT(piece->iILifetime, 350);
        EXPECT_FLOAT_EQ(piece->iGlfDiffuseColor[0], 0.75f);
    }
    EXPECT_GE(spent, 25 - 0.55f);
    EXPECT_TRUE(arena->iBlObjects.HasItem(player)) << "listed until the end of the tick";
    arena->flushObjects();
    EXPECT_FALSE(arena->iBlObjects.HasItem(player));
}

TEST_F(ShipTest, DestroyedShipHitAgainSameTick_ExplodesTwice)
{
    player->iGlfShieldsLeft = 0.1f;
    rock first(1, &live), second(1, &live);
    ramWith(first, 5, 1);
    int afterFirst = countNew(ObjectKind::kFragment);
    ASSERT_GT(afterFirst, 0);
    clock.advance(7);
    ramWith(second, 5, 1);
    EXPECT_GT(countNew(ObjectKind::kFragment), afterFirst);
    EXPECT_EQ(arena->iBlDeadObjects.CountItems(), 1);
}

TEST_F(ShipTest, Archive_RestoresShieldsAndCounterAndDerivesAxes)
{
    // Turning both ways moves the axes off their defaults, and the shot sets the last fire time,
    // so the checks below can tell restored values from initial ones.
    player->command('4');
    player->command('8');
    player->move();
    player->command('F');
    player->iGlfShieldsLeft = 6.25f;
    player->iIShieldDisplayCounter = 7;
    BMessage archive;
    ASSERT_EQ(player->Archive(&archive, false), B_OK);
    // Read before rebuilding, because a ship restored from an archive must not raise the count.
    int32 ships = ship::iIShipCount.load();

    BArchivable* rebuilt = instantiate_object(&archive);
    ASSERT_NE(rebuilt, nullptr);
    ship* copy = dynamic_cast<ship*>(rebuilt);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(ship::iIShipCount.load(), ships);
    EXPECT_EQ(copy->iGlfShieldsLeft, 6.25f);
    EXPECT_EQ(copy->iIShieldDisplayCounter, 7);
    // Both times start again at 0, since they are not carried in the archive.
    EXPECT_EQ(copy->iBtLastFire, 0);
    EXPECT_EQ(copy->iBtLastEngineSound, 0);
    EXPECT_EQ(copy->iI16GoId, player->iI16GoId);
    EXPECT_FLOAT_EQ(copy->iGlvTarget.iGlfX, player->iGlvTarget.iGlfX);
    EXPECT_FLOAT_EQ(copy->iGlvUp.iGlfY, player->iGlvUp.iGlfY);
    EXPECT_FLOAT_EQ(copy->iGlvLeft.iGlfZ, player->iGlvLeft.iGlfZ);
    // An existing ship can act as factory too; the result is a separate object that the caller
    // deletes.
    BArchivable* throughPrototype = player->Instantiate(&archive);
    EXPECT_NE(dynamic_cast<ship*>(throughPrototype), nullptr);
    delete throughPrototype;
    delete rebuilt;
}

TEST_F(ShipTest, Duplicate_IsMemberwiseCopyWithSameIdentifier)
{
    player->iGlfShieldsLeft = 3;
    player->command('F');
    gameObject* copy = player->duplicate();
    auto* shipCopy = static_cast<ship*>(copy);
    EXPECT_EQ(shipCopy->iI16GoId, player->iI16GoId);
    EXPECT_EQ(shipCopy->iGlfShieldsLeft, 3);
    EXPECT_EQ(shipCopy->iBtLastFire, player->iBtLastFire);
    EXPECT_EQ(shipCopy->type(), ObjectKind::kShip);
    EXPECT_EQ(shipCopy->gameObjectCode(), 'ship');
    delete copy;
}

} // namespace
