#include "ArenaFixture.h"

#include "platform/app/Message.h"
#include "world/projectile.h"
#include "world/ringMaster.h"
#include "world/rock.h"
#include "world/shieldThing.h"
#include "world/ship.h"

#include <gtest/gtest.h>

#include <ostream>

#include <vector>

namespace {

using ProjectileTest = ArenaFixture;

TEST_F(ProjectileTest, New_StartsBlueAndGreenWithThreeWallContactsLeft)
{
    projectile shot(1, &live);
    const float emission[4] = {0, 0, 1, 0};
    const float diffuse[4] = {0, 1, 0, 1};
    for (int i = 0; i < 4; i++) {
        EXPECT_FLOAT_EQ(shot.iGlfEmissionColor[i], emission[i]);
        EXPECT_FLOAT_EQ(shot.iGlfDiffuseColor[i], diffuse[i]);
    }
    // Both phases have already moved on one step from 0 and 2, the phases of the colours above.
    EXPECT_FLOAT_EQ(shot.iFEmission, 0.06f);
    EXPECT_FLOAT_EQ(shot.iFDiffuse, 2.06f);
    EXPECT_EQ(shot.iISpin, 0);
    EXPECT_EQ(shot.iIWallCollisions, 3);
    EXPECT_FLOAT_EQ(shot.iGlfMass, 0.35f);
    EXPECT_TRUE(shot.NetCreates());
}

struct ColorCase
{
    float phase;
    float red, green, blue;
    float nextPhase;
};

std::ostream& operator<<(std::ostream& out, const ColorCase& c)
{
    return out << "phase " << c.phase;
}

class ColorCycle : public ::testing::TestWithParam<ColorCase>
{
};

TEST_P(ColorCycle, SetColor_WritesColourOfPhaseAndAdvances)
{
    const ColorCase& c = GetParam();
    projectile shot(1, nullptr);
    // The -1 marks components that setColor has not written; the fourth must stay as it is in
    // every case.
    float color[4] = {-1, -1, -1, 0.25f};
    float phase = c.phase;
    shot.setColor(color, phase);
    EXPECT_NEAR(color[0], c.red, 1e-5);
    EXPECT_NEAR(color[1], c.green, 1e-5);
    EXPECT_NEAR(color[2], c.blue, 1e-5);
    EXPECT_EQ(color[3], 0.25f);
    EXPECT_NEAR(phase, c.nextPhase, 1e-5);
}

// At 2.97 green is 1 - 0.97 = 0.03 and blue 0.97, and the next phase, 3.03, wraps to 0.03. The
// wrap takes off 3 once at most, so 7 becomes 4.06, and it never adds, so -0.5 becomes -0.44.
INSTANTIATE_TEST_SUITE_P(
    Projectile, ColorCycle,
    ::testing::Values(ColorCase{0, 0, 0, 1, 0.06f}, ColorCase{1, 1, 0, 0, 1.06f},
                      ColorCase{2, 0, 1, 0, 2.06f}, ColorCase{0.5f, 0.5f, 0, 0.5f, 0.56f},
                      ColorCase{2.97f, 0, 0.03f, 0.97f, 0.03f},
                      // Out of every row: the colour stays, the phase still moves on.
                      ColorCase{3, -1, -1, -1, 0.06f}, ColorCase{-0.5f, -1, -1, -1, -0.44f},
                      ColorCase{7, -1, -1, -1, 4.06f}));

// 50 steps of 0.06 make 3, one whole cycle; the tolerance allows for the rounding of the sums.
TEST_F(ProjectileTest, FiftyMoves_BringBothPhasesRoundAndSpinRunsInTensOfDegrees)
{
    projectile shot(1, &live);
    shot.setLocation(0, 0, 0).setMom(0, 0, 0);
    float emission = shot.iFEmission, diffuse = shot.iFDiffuse;
    for (int i = 1; i <= 50; i++) {
        shot.move();
        EXPECT_EQ(shot.iISpin, (i * 10) % 360);
    }
    EXPECT_NEAR(shot.iFEmission, emission, 1e-4);
    EXPECT_NEAR(shot.iFDiffuse, diffuse, 1e-4);
}

TEST_F(ProjectileTest, ShotAtWall_BouncesTwiceAndGoesOnThirdContact)
{
    projectile* shot = inPlay(new projectile(1, &live), {20, 0, 0}, {5, 0, 0});
    std::vector<int> contactsLeft{3};
    for (int tick = 0; tick < 100; tick++) {
        arena->moveObjects();
        // Asked first, because moveObjects may have deleted the shot and its count could no longer
        // be read.
        if (!listed(shot))
            break;
        if (shot->iIWallCollisions != contactsLeft.back())
            contactsLeft.push_back(shot->iIWallCollisions);
    }
    EXPECT_FALSE(listed(shot));
    EXPECT_EQ(contactsLeft, (std::vector<int>{3, 2, 1}));
}

TEST_F(ProjectileTest, CornerOnSecondContact_RemovedThere)
{
    projectile* shot = inPlay(new projectile(1, &live), {0, 0, 0}, {0, 0, 0});
    shot->iIWallCollisions = 2;
    // This one move crosses both walls of the corner and each takes a contact, 2 down to 0. A
    // single wall would leave 1 and keep the shot.
    shot->setLocation(23.5f, 23.5f, 0).setMom(1, 1, 0);
    arena->moveObjects();
    EXPECT_FALSE(listed(shot));
}

TEST_F(ProjectileTest, ShotHitsPowerUp_BouncesAndSurvives)
{
    shieldThing* powerUp = inPlay(new shieldThing(1.5f, &live), {0, 0, 0}, {-0.25f, 0, 0});
    projectile* shot = inPlay(new projectile(1, &live), {-2, 0, 0}, {1, 0, 0});
    arena->collideObjects();
    EXPECT_LT(shot->iGlfXMom, 0);
    EXPECT_FLOAT_EQ(powerUp->iGlfSize, 1.5f);
    arena->moveObjects();
    EXPECT_TRUE(listed(shot));
    EXPECT_TRUE(listed(powerUp));
}

TEST_F(ProjectileTest, ShotHitsAnythingElse_UsedUpWithItsVelocityUntouched)
{
    projectile* other = new projectile(1, &live);
    gameObject* targets[] = {new rock(2, &live), new ship(2.5f, &live), other};
    for (gameObject* target : targets) {
        inPlay(target, {0, 0, 0}, {0.25f, 0, 0});
        float apart = target->iGlfSize + 1 - 0.5f;
        projectile* shot = inPlay(new projectile(1, &live), {-apart, 0, 0}, {1, 0, 0});
        bool isShip = target->type() == ObjectKind::kShip;
        ASSERT_TRUE(shot->collisionCheck(*target));
        EXPECT_FLOAT_EQ(shot->iGlfXMom, 1);
        EXPECT_TRUE(arena->iBlDeadObjects.HasItem(shot));
        arena->flushObjects();
        EXPECT_FALSE(listed(shot));
        if (isShip)
            arena->deleteObject(target); // a rock breaks up and a shot goes by themselves
        arena->flushObjects();
    }
    EXPECT_FALSE(listed(other)) << "a shot hit by a shot is used up too";
}

TEST_F(ProjectileTest, Archive_RoundTripKeepsSpinWallsPhasesAndDerivesColours)
{
    projectile shot(1, &live);
    shot.setLocation(1, 2, 3).setMom(0, 0, 1.2f);
    for (int i = 0; i < 23; i++)
        shot.move();
    shot.iIWallCollisions = 2;
    BMessage archive;
    ASSERT_EQ(shot.Archive(&archive, false), B_OK);
    BArchivable* rebuilt = instantiate_object(&archive);
    auto* copy = dynamic_cast<projectile*>(rebuilt);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->iISpin, shot.iISpin);
    EXPECT_EQ(copy->iIWallCollisions, 2);
    // The phases come back exactly, without the step a new shot takes in its constructor.
    EXPECT_EQ(copy->iFEmission, shot.iFEmission);
    EXPECT_EQ(copy->iFDiffuse, shot.iFDiffuse);
    EXPECT_EQ(copy->iGlfMass, 0.35f);
    float emission[4] = {0, 0, 0, 0};
    // A copy, since setColor moves on the phase it is given.
    float phase = shot.iFEmission;
    shot.setColor(emission, phase);
    for (int i = 0; i < 3; i++)
        EXPECT_FLOAT_EQ(copy->iGlfEmissionColor[i], emission[i]);
    EXPECT_EQ(copy->iGlfEmissionColor[3], 0);
    EXPECT_EQ(copy->iGlfDiffuseColor[3], 1);
    delete rebuilt;
}

TEST_F(ProjectileTest, ArchiveWithHugeSpin_MovesWithoutOverflow)
{
    BMessage archive;
    projectile(1, &live).Archive(&archive, true);
    archive.ReplaceInt32("iISpin", INT32_MAX);
    archive.ReplaceFloat("iFEmission", -40);
    projectile shot(&archive);
    shot.move();
    // The sum is taken in 64 bits: INT32_MAX leaves 127 when divided by 360, and 10 more gives
    // 137.
    EXPECT_EQ(shot.iISpin, static_cast<int32>((int64(INT32_MAX) + 10) % 360));
}

} // namespace
