#include "TestObject.h"

#include "platform/app/Message.h"
#include "protocol/MessageCodes.h"
#include "world/WorldSources.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <thread>
#include <vector>

namespace {

struct WallCase
{
    const char* name;
    float size;
    GLvector location;
    GLvector velocity;
    int ticks;
    GLvector expectedLocation;
    GLvector expectedVelocity;
    // Counted per axis and per tick: a corner gives 3 in one tick, and resting beyond a wall for 3
    // ticks gives 3 as well.
    int expectedWallContacts;
};

std::ostream& operator<<(std::ostream& out, const WallCase& c)
{
    return out << c.name;
}

class WallBounce : public ::testing::TestWithParam<WallCase>
{
};

TEST_P(WallBounce, Move_EndsWhereTheBounceLeavesIt)
{
    const WallCase& c = GetParam();
    TestObject object(c.size);
    object.setLocation(c.location.iGlfX, c.location.iGlfY, c.location.iGlfZ);
    object.setMom(c.velocity.iGlfX, c.velocity.iGlfY, c.velocity.iGlfZ);
    for (int i = 0; i < c.ticks; i++)
        object.move();
    EXPECT_FLOAT_EQ(object.iGlfX, c.expectedLocation.iGlfX);
    EXPECT_FLOAT_EQ(object.iGlfY, c.expectedLocation.iGlfY);
    EXPECT_FLOAT_EQ(object.iGlfZ, c.expectedLocation.iGlfZ);
    EXPECT_FLOAT_EQ(object.iGlfXMom, c.expectedVelocity.iGlfX);
    EXPECT_FLOAT_EQ(object.iGlfYMom, c.expectedVelocity.iGlfY);
    EXPECT_FLOAT_EQ(object.iGlfZMom, c.expectedVelocity.iGlfZ);
    EXPECT_EQ(object.wallContacts, c.expectedWallContacts);
}

INSTANTIATE_TEST_SUITE_P(
    GameObject, WallBounce,
    ::testing::Values(
        WallCase{"OutwardPastWall_ReflectsStep",
                 1,
                 {23.5f, 0, 0},
                 {1, 0, 0},
                 1,
                 {22.5f, 0, 0},
                 {-1, 0, 0},
                 1},
        WallCase{
            "ExactlyAtMargin_NotBounced", 1, {23, 0, 0}, {1, 0, 0}, 1, {24, 0, 0}, {1, 0, 0}, 0},
        WallCase{"NegativeWall_ReflectsStep",
                 2,
                 {-22.5f, 0, 0},
                 {-1, 0, 0},
                 1,
                 {-21.5f, 0, 0},
                 {1, 0, 0},
                 1},
        WallCase{"BeyondWallAtRest_StaysAndTouchesEveryTick",
                 1,
                 {0, 24.5f, 0},
                 {0, 0, 0},
                 3,
                 {0, 24.5f, 0},
                 {0, 0, 0},
                 3},
        WallCase{"BeyondWallMovingInward_PulledFurtherIn",
                 1,
                 {0, 0, 24.5f},
                 {0, 0, -0.25f},
                 1,
                 {0, 0, 23.75f},
                 {0, 0, -0.25f},
                 1},
        WallCase{"CornerOutwardOnAllAxes_ReflectedThreeTimes",
                 1,
                 {23.5f, -23.5f, 23.5f},
                 {1, -1, 1},
                 1,
                 {22.5f, -22.5f, 22.5f},
                 {-1, 1, -1},
                 3}),
    [](const ::testing::TestParamInfo<WallCase>& info) { return info.param.name; });

TEST(GameObject, Move_AppliesSpinOnTheRightAndNormalizes)
{
    // A half turn about x and a spin about z do not commute: the two orders of multiplication give
    // iFY opposite signs, so spin applied on the left would fail here.
    TestObject object(1);
    object.iQOrientation = quaternion(0, 1, 0, 0);
    object.iQOrientationChange.fromAngleAndVector(0.3f, 0, 0, 1);
    // Worked out before the move, which overwrites iQOrientation.
    quaternion expected = (object.iQOrientation * object.iQOrientationChange).normalized();
    object.move();
    EXPECT_FLOAT_EQ(object.iQOrientation.iFQ, expected.iFQ);
    EXPECT_FLOAT_EQ(object.iQOrientation.iFX, expected.iFX);
    EXPECT_FLOAT_EQ(object.iQOrientation.iFY, expected.iFY);
    EXPECT_FLOAT_EQ(object.iQOrientation.iFZ, expected.iFZ);
}

TEST(GameObject, CollisionCheck_SpheresJustTouching_DoNotCollide)
{
    // The centres are 2 apart and the sizes add up to 2. Touching needs a strictly smaller
    // distance, so nothing changes even though the two are closing in.
    TestObject a(1), b(1);
    a.setLocation(2, 0, 0).setMom(-1, 0, 0);
    b.setLocation(0, 0, 0).setMom(1, 0, 0);
    EXPECT_FALSE(a.collisionCheck(b));
    EXPECT_FLOAT_EQ(a.iGlfX, 2);
    EXPECT_FLOAT_EQ(a.iGlfXMom, -1);
    EXPECT_TRUE(a.reactions.empty());
    EXPECT_TRUE(b.reactions.empty());
}

TEST(GameObject, CollisionCheck_Overlapping_PushesEachOutByHalfTheOverlap)
{
    // The sizes add up to 2 and the centres are 1.9 apart, so the overlap is 0.1 and each object
    // moves 0.05: from 1.9 to 1.95 and from 0 to -0.05. Both are at rest, so the shift comes from
    // the parting alone, and each is told of the other exactly once.
    TestObject a(1), b(1);
    a.setLocation(1.9f, 0, 0).setMom(0, 0, 0);
    b.setLocation(0, 0, 0).setMom(0, 0, 0);
    EXPECT_TRUE(a.collisionCheck(b));
    EXPECT_NEAR(a.iGlfX, 1.95f, 1e-6);
    EXPECT_NEAR(b.iGlfX, -0.05f, 1e-6);
    ASSERT_EQ(a.reactions.size(), 1u);
    EXPECT_EQ(a.reactions[0], &b);
    ASSERT_EQ(b.reactions.size(), 1u);
    EXPECT_EQ(b.reactions[0], &a);
}

TEST(GameObject, CollisionCheck_HeadOnEqualMasses_ExchangeOnlyTheComponentAlongTheLine)
{
    // The line between the centres is the x axis, so the x velocities 1 and -1 change places while
    // the sideways parts, 0.5 in y and -0.25 in z, stay with their owners.
    TestObject a(1), b(1);
    a.setLocation(0, 0, 0).setMom(1, 0.5f, 0);
    b.setLocation(1.5f, 0, 0).setMom(-1, 0, -0.25f);
    EXPECT_TRUE(b.collisionCheck(a));
    EXPECT_FLOAT_EQ(a.iGlfXMom, -1);
    EXPECT_FLOAT_EQ(b.iGlfXMom, 1);
    EXPECT_FLOAT_EQ(a.iGlfYMom, 0.5f);
    EXPECT_FLOAT_EQ(b.iGlfZMom, -0.25f);
}

TEST(GameObject, CollisionCheck_HeavyHitsLightAtRest_MomentumKept)
{
    // The light object leaves with the heavy one's speed of 1, and the heavy one pays for it by
    // mass: 1 - 1/8 = 0.875. Momentum is 8 * 1 = 8 before and 8 * 0.875 + 1 = 8 after.
    TestObject heavy(1), light(1);
    heavy.iGlfMass = 8;
    light.iGlfMass = 1;
    heavy.setLocation(0, 0, 0).setMom(1, 0, 0);
    light.setLocation(1.9f, 0, 0).setMom(0, 0, 0);
    EXPECT_TRUE(heavy.collisionCheck(light));
    EXPECT_NEAR(heavy.iGlfXMom, 1 - 1.0f / 8, 1e-6);
    EXPECT_NEAR(light.iGlfXMom, 1, 1e-6);
    EXPECT_NEAR(8 * heavy.iGlfXMom + light.iGlfXMom, 8, 1e-5);
}

TEST(GameObject, CollisionCheck_CoincidentCentres_LeftAloneUntilTheirMotionPartsThem)
{
    TestObject a(1), b(2);
    a.setLocation(3, 4, 5).setMom(0.5f, 0, 0);
    b.setLocation(3, 4, 5).setMom(0, 0.5f, 0);
    EXPECT_FALSE(a.collisionCheck(b));
    EXPECT_FALSE(b.collisionCheck(a));
    for (const TestObject* object : {&a, &b}) {
        EXPECT_FLOAT_EQ(object->iGlfX, 3);
        EXPECT_FLOAT_EQ(object->iGlfY, 4);
        EXPECT_TRUE(object->reactions.empty());
    }
    EXPECT_FLOAT_EQ(a.iGlfXMom, 0.5f);
    EXPECT_FLOAT_EQ(b.iGlfYMom, 0.5f);

    a.move();
    b.move();
    EXPECT_TRUE(a.collisionCheck(b));
    for (const TestObject* object : {&a, &b}) {
        EXPECT_TRUE(std::isfinite(object->iGlfX) && std::isfinite(object->iGlfY));
        EXPECT_TRUE(std::isfinite(object->iGlfXMom) && std::isfinite(object->iGlfYMom));
        EXPECT_EQ(object->reactions.size(), 1u);
    }
    EXPECT_FALSE(a.collisionCheck(b)) << "parted objects just touch";
}

TEST(GameObject, GetNewId_After2500_WrapsToZero)
{
    WorldSources world;
    ActingWorld acting(world);
    TestObject first(1);
    EXPECT_EQ(first.iI16GoId, 1);
    world.iWiIds.setLast(2499);
    TestObject last(1), wrapped(1);
    EXPECT_EQ(last.iI16GoId, 2500);
    EXPECT_EQ(wrapped.iI16GoId, 0);
}

// Each world counts its own: objects built for one, on any thread, never move another's
// count, so a game's identifiers depend on that game alone.
TEST(GameObject, BuiltForTwoWorldsOnTwoThreads_EachWorldCountsItsOwn)
{
    const int perWorld = 500;
    WorldSources worlds[2];
    worlds[1].iWiIds.setLast(1000);
    std::vector<int16> ids[2];
    std::vector<std::thread> builders;
    for (int w = 0; w < 2; w++) {
        builders.emplace_back([&, w] {
            ActingWorld acting(worlds[w]);
            for (int i = 0; i < perWorld; i++)
                ids[w].push_back(TestObject(1).iI16GoId);
        });
    }
    for (std::thread& builder : builders)
        builder.join();
    for (int w = 0; w < 2; w++) {
        const int16 first = w == 0 ? 1 : 1001;
        for (int i = 0; i < perWorld; i++)
            ASSERT_EQ(ids[w][static_cast<size_t>(i)], first + i) << "world " << w;
    }
}

TEST(GameObject, Copy_KeepsIdentifierHandleAndState)
{
    ringMaster* arena = nullptr;
    TestObject original(1.5f, &arena);
    original.setLocation(1, 2, 3).setMom(4, 5, 6);
    original.iQOrientation = quaternion(0.5f, 0.5f, 0.5f, 0.5f);
    original.mBNetUpdates = true;
    // A copy stands for the same object, so it must keep the identifier and not draw a new one.
    // The handle is compared as an address, so the null arena behind it does no harm.
    TestObject copy(original);
    EXPECT_EQ(copy.iI16GoId, original.iI16GoId);
    EXPECT_EQ(copy.iRingMasterHandle, &arena);
    EXPECT_EQ(copy.iGlfY, 2);
    EXPECT_EQ(copy.iGlfZMom, 6);
    EXPECT_EQ(copy.iGlfMass, original.iGlfMass);
    EXPECT_EQ(copy.iQOrientation.iFX, 0.5f);
    EXPECT_TRUE(copy.mBNetUpdates);
}

TEST(GameObject, SizeConstructor_MassIsSizeCubedTimesPi)
{
    TestObject object(2);
    // The factor is 3.1415 and not full pi, which would make the mass about 0.0007 larger, more
    // than the tolerance allows.
    EXPECT_NEAR(object.iGlfMass, 8 * 3.1415f, 1e-4);
    EXPECT_FALSE(object.mBNetUpdates);
}

TEST(GameObject, Archive_HoldsEveryFieldWithNestedQuaternions)
{
    TestObject object(1.25f);
    object.setLocation(1, -2, 3).setMom(0.1f, 0.2f, -0.3f);
    object.iQOrientationChange = quaternion(0.9f, 0.1f, 0.2f, 0.3f);
    object.mBNetUpdates = true;
    BMessage archive;
    EXPECT_EQ(object.Archive(&archive, false), B_OK);

    const char* floats[] = {"iGlfX",    "iGlfY",    "iGlfZ",    "iGlfXMom",
                            "iGlfYMom", "iGlfZMom", "iGlfSize", "iGlfMass"};
    for (const char* name : floats)
        EXPECT_TRUE(archive.HasFloat(name)) << name;
    BMessage change;
    // Stops the test if the nested message is missing, since the lines below read from it.
    ASSERT_EQ(archive.FindMessage("iQOrientationChange", &change), B_OK);
    EXPECT_EQ(change.what, kMsgQuaternionArchive);
    EXPECT_EQ(quaternion(&change).iFZ, 0.3f);
    BMessage orientation;
    ASSERT_EQ(archive.FindMessage("iQOrientation", &orientation), B_OK);
    EXPECT_EQ(orientation.what, kMsgQuaternionArchive);
    // Starts at a value no object has, so a failed lookup cannot pass for a match.
    int16 id = -1;
    EXPECT_EQ(archive.FindInt16("iI16GoId", &id), B_OK);
    EXPECT_EQ(id, object.iI16GoId);
    bool netUpdates = false;
    EXPECT_EQ(archive.FindBool("mBNetUpdates", &netUpdates), B_OK);
    EXPECT_TRUE(netUpdates);
}

} // namespace
