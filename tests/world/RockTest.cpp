#include "ArenaFixture.h"
#include "ObjectKindPrinting.h"

#include "platform/app/Message.h"
#include "world/createFunctions.h"
#include "world/projectile.h"
#include "world/ringMaster.h"
#include "world/rock.h"
#include "world/shieldThing.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <cstdlib>

namespace {

using RockTest = ArenaFixture;

struct BreakCase
{
    float size;
    bool makesRocks;
};

// Gives the test framework a readable parameter to print when a case fails.
std::ostream& operator<<(std::ostream& out, const BreakCase& c)
{
    return out << "size " << c.size;
}

class BreakUp : public RockTest, public ::testing::WithParamInterface<BreakCase>
{
};

TEST_P(BreakUp, RockHitByShot_SplitsIntoRocksOnlyAboveSplitSize)
{
    float size = GetParam().size;
    rock* target = inPlay(new rock(size, &live), 0, 0);
    projectile* shot = inPlay(new projectile(1, &live), -(size + 0.5f), 1);
    shot->collisionCheck(*target);

    float p = size / 2.3f;
    int rocks = countNew(ObjectKind::kRock) + countNew(ObjectKind::kShieldPowerUp);
    EXPECT_EQ(rocks > 0, GetParam().makesRocks);
    EXPECT_GT(countNew(ObjectKind::kFragment), 0);
    float rockSizes = 0, fragmentSizes = 0;
    for (int32 i = 0; i < arena->iBlNewObjects.CountItems(); i++) {
        auto* piece = static_cast<gameObject*>(arena->iBlNewObjects.ItemAt(i));
        EXPECT_GE(piece->iGlfSize, p / 2 - 1e-5);
        EXPECT_LT(piece->iGlfSize, 1.5f * p);
        (piece->type() == ObjectKind::kFragment ? fragmentSizes : rockSizes) += piece->iGlfSize;
    }
    EXPECT_GE(fragmentSizes, 2 * size - p / 2 - 1e-4);
    if (GetParam().makesRocks) {
        EXPECT_GE(rockSizes, 2 * size - p / 2 - 1e-4);
    }
    EXPECT_TRUE(arena->iBlDeadObjects.HasItem(target));
    EXPECT_TRUE(arena->iBlDeadObjects.HasItem(shot));
}

// The middle two sizes bracket the split: 3.45 / 2.3 is 1.5 and gives no rocks, 3.46 / 2.3 is just
// over 1.504 and does.
INSTANTIATE_TEST_SUITE_P(RockTest, BreakUp,
                         ::testing::Values(BreakCase{2.0f, false}, BreakCase{3.45f, false},
                                           BreakCase{3.46f, true}, BreakCase{7.0f, true}));

TEST_F(RockTest, RockHitByShot_GoneAtEndOfTickAndScoresItsSize)
{
    rock* target = inPlay(new rock(2.75f, &live), 0, 0);
    inPlay(new projectile(1, &live), -3.5f, 1);
    arena->collideObjects();
    // Colliding only marks the rock as dead; it stays listed until moveObjects ends the tick.
    EXPECT_TRUE(arena->iBlObjects.HasItem(target));
    arena->moveObjects();
    EXPECT_FALSE(arena->iBlObjects.HasItem(target));
    EXPECT_FLOAT_EQ(arena->iGlfScore, 2.75f);
}

TEST_F(RockTest, RockHitByTwoShotsInOneTick_BurstsTwiceScoredOnce)
{
    rock* target = inPlay(new rock(3, &live), 0, 0);
    inPlay(new projectile(1, &live), -3.5f, 1);
    projectile* second = new projectile(1, &live);
    second->setLocation(3.5f, 0, 0).setMom(-1, 0, 0);
    arena->addObject(second, false);
    // The second shot has to be flushed into play before collideObjects, or just one shot would
    // meet the rock.
    arena->flushObjects();

    arena->collideObjects();
    int pieces = arena->iBlNewObjects.CountItems();
    EXPECT_GE(pieces, 2 * 4) << "two sets of at least four fragments";
    arena->flushObjects();
    EXPECT_FALSE(arena->iBlObjects.HasItem(target));
    // The rock bursts once per shot, yet its size is added to the score a single time.
    EXPECT_FLOAT_EQ(arena->iGlfScore, 3);
}

TEST_F(RockTest, RockHitByRock_BouncesAndScoresNothing)
{
    // Sizes 2 and 2 reach 4, and the centres are 3.9 apart, so they touch. Equal masses meeting
    // head-on swap velocities, which turns 0.5 and -0.5 into -0.5 and 0.5.
    rock* a = inPlay(new rock(2, &live), 0, 0.5f);
    rock* b = inPlay(new rock(2, &live), 3.9f, -0.5f);
    arena->collideObjects();
    arena->moveObjects();
    EXPECT_TRUE(arena->iBlObjects.HasItem(a));
    EXPECT_TRUE(arena->iBlObjects.HasItem(b));
    EXPECT_FLOAT_EQ(a->iGlfXMom, -0.5f);
    EXPECT_FLOAT_EQ(b->iGlfXMom, 0.5f);
    EXPECT_EQ(arena->iGlfScore, 0);
    EXPECT_EQ(arena->iBlObjects.CountItems(), 2);
}

// A seed whose first draw % 20 is (or is not) 1.
unsigned int seedWithFirstDraw(bool one)
{
    for (unsigned int seed = 1;; seed++) {
        WorldRandom random;
        random.seed(seed);
        if ((random.next() % 20 == 1) == one)
            return seed;
    }
}

TEST_F(RockTest, CreateRock_OneDrawInTwenty_MakesShieldPowerUp)
{
    GLvector location(1, 2, 3), velocity(-0.1f, 0.2f, 0.3f);
    for (bool powerUp : {true, false}) {
        arena->iWsSources.iWrRandom.seed(seedWithFirstDraw(powerUp));
        gameObject* made = createRock(location, velocity, 2.5f, &live);
        EXPECT_EQ(made->type(), powerUp ? ObjectKind::kShieldPowerUp : ObjectKind::kRock);
        EXPECT_EQ(made->iGlfSize, 2.5f);
        EXPECT_EQ(made->iGlfY, 2);
        EXPECT_EQ(made->iGlfZMom, 0.3f);
        EXPECT_EQ(made->iRingMasterHandle, &live);
        delete made;
    }
}

TEST_F(RockTest, NewRock_SpinsByTheFixedStepAboutAUnitAxis)
{
    for (int i = 0; i < 20; i++) {
        rock spinning(3, &live);
        const quaternion& spin = spinning.iQOrientationChange;
        EXPECT_FLOAT_EQ(spin.iFQ, std::cos(0.01f));
        float axisLength =
            std::sqrt(spin.iFX * spin.iFX + spin.iFY * spin.iFY + spin.iFZ * spin.iFZ);
        // The vector part is the axis scaled by sin(0.02), so its length proves a unit axis
        // whichever way the axis points.
        EXPECT_NEAR(axisLength, std::sin(0.02f), 1e-6);
        EXPECT_NEAR(spinning.iGlfMass, 27 * 3.1415f, 1e-3);
        EXPECT_EQ(spinning.points(), 3);
    }
}

TEST_F(RockTest, Archive_RoundTripKeepsSpinAndEverything)
{
    rock original(4.5f, &live);
    original.setLocation(1, 2, 3).setMom(0.1f, 0.2f, 0.3f);
    original.move();
    BMessage archive;
    ASSERT_EQ(original.Archive(&archive, true), B_OK);
    BArchivable* rebuilt = instantiate_object(&archive);
    auto* copy = dynamic_cast<rock*>(rebuilt);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->type(), ObjectKind::kRock);
    EXPECT_EQ(copy->iQOrientationChange.iFX, original.iQOrientationChange.iFX);
    EXPECT_EQ(copy->iQOrientation.iFZ, original.iQOrientation.iFZ);
    EXPECT_EQ(copy->iGlfZMom, 0.3f);
    EXPECT_EQ(copy->iGlfSize, 4.5f);
    EXPECT_EQ(copy->iI16GoId, original.iI16GoId);
    EXPECT_EQ(copy->iRingMasterHandle, nullptr);
    delete rebuilt;

    BMessage other;
    projectile(1, &live).Archive(&other, true);
    EXPECT_EQ(original.Instantiate(&other), nullptr);
}

} // namespace
