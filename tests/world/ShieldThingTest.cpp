#include "ArenaFixture.h"
#include "ObjectKindPrinting.h"

#include "platform/app/Message.h"
#include "world/projectile.h"
#include "world/ringMaster.h"
#include "world/shieldThing.h"
#include "world/ship.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class ShieldThingTest : public ArenaFixture
{
protected:
    // Starting a new game supplies the player's ship that the collision test needs.
    ShieldThingTest() : ArenaFixture(Start::NewGame) {}

    shieldThing* powerUpInPlay(float size, float x)
    {
        return inPlay(new shieldThing(size, &live), x, 0.25f);
    }
};

TEST_F(ShieldThingTest, JustAboveHalf_VanishesOnFirstMoveWithoutMoving)
{
    // Shrinking comes before moving: 0.5005 - 0.001 = 0.4995 is below one half, so it dies where
    // it stands.
    shieldThing* powerUp = powerUpInPlay(0.5005f, 10);
    powerUp->move();
    EXPECT_EQ(powerUp->iGlfX, 10);
    EXPECT_TRUE(arena->iBlDeadObjects.HasItem(powerUp));
}

TEST_F(ShieldThingTest, SlightlyBigger_MovesOnceThenVanishes)
{
    // The first move leaves 0.5005, still above one half, so it travels 0.25; the second leaves
    // 0.4995 and ends it.
    shieldThing* powerUp = powerUpInPlay(0.5015f, 10);
    powerUp->move();
    EXPECT_FLOAT_EQ(powerUp->iGlfX, 10.25f);
    EXPECT_FALSE(arena->iBlDeadObjects.HasItem(powerUp));
    powerUp->move();
    EXPECT_FLOAT_EQ(powerUp->iGlfX, 10.25f);
    EXPECT_TRUE(arena->iBlDeadObjects.HasItem(powerUp));
}

TEST_F(ShieldThingTest, HundredTicks_ShrinksAndMassFollows)
{
    shieldThing* powerUp = powerUpInPlay(2.0f, 10);
    for (int i = 0; i < 100; i++)
        powerUp->move();
    EXPECT_NEAR(powerUp->iGlfSize, 1.9f, 1e-4);
    // Mass is worked out again from the shrunken size: 6.859 * 3.1415, about 21.55.
    EXPECT_NEAR(powerUp->iGlfMass, std::pow(1.9f, 3) * 3.1415f, 2e-3);
}

TEST_F(ShieldThingTest, ShipTouchesIt_ShieldsGrowByItsSizeItGoesScoreStays)
{
    // Well below full, so the whole 1.3 fits and the sum is not capped.
    player->iGlfShieldsLeft = 4;
    shieldThing* powerUp = powerUpInPlay(1.3f, 3.5f);
    arena->collideObjects();
    EXPECT_FLOAT_EQ(player->iGlfShieldsLeft, 5.3f);
    EXPECT_TRUE(listed(powerUp));
    arena->moveObjects();
    EXPECT_FALSE(listed(powerUp));
    EXPECT_EQ(arena->iGlfScore, 0);
}

TEST_F(ShieldThingTest, ShotHitsIt_ShotBouncesPowerUpStaysWhole)
{
    shieldThing* powerUp = powerUpInPlay(1.5f, 12);
    auto* shot = new projectile(1, &live);
    shot->setLocation(14, 0, 0).setMom(-1, 0, 0);
    arena->addObject(shot, false);
    arena->flushObjects();
    arena->collideObjects();
    arena->moveObjects();
    EXPECT_TRUE(listed(powerUp));
    EXPECT_TRUE(listed(shot));
    EXPECT_GT(shot->iGlfXMom, 0);
    // The missing 0.001 is the normal shrinking of one move, not damage from the shot.
    EXPECT_FLOAT_EQ(powerUp->iGlfSize, 1.499f);
    EXPECT_EQ(arena->iGlfScore, 0);
}

TEST_F(ShieldThingTest, Archive_RoundTripIsAPowerUpOfSameSizeAndSpin)
{
    shieldThing* powerUp = powerUpInPlay(1.75f, 10);
    powerUp->move();
    BMessage archive;
    ASSERT_EQ(powerUp->Archive(&archive, true), B_OK);
    BArchivable* rebuilt = instantiate_object(&archive);
    auto* copy = dynamic_cast<shieldThing*>(rebuilt);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->type(), ObjectKind::kShieldPowerUp);
    EXPECT_EQ(copy->gameObjectCode(), 'sthg');
    EXPECT_EQ(copy->iGlfSize, powerUp->iGlfSize);
    EXPECT_EQ(copy->iQOrientationChange.iFY, powerUp->iQOrientationChange.iFY);
    EXPECT_EQ(copy->points(), 0);
    delete rebuilt;
}

} // namespace
