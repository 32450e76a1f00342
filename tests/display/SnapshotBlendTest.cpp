// Drawing between two snapshots: where each object stands between them, and when it stands
// where the newer one has it.
#include "ArenaBuilder.h"

#include "display/SnapshotBlend.h"
#include "world/gameObject.h"
#include "world/ringMaster.h"
#include "world/rock.h"
#include "world/ship.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

const bigtime_t kStart = 5000000;
const int16 kRockId = 41;
const float kNear = 1e-4f;

// A snapshot as the driver stamps it.
std::unique_ptr<ringMaster> snapshot(int32 game, int64 tick, bigtime_t start = kStart)
{
    auto arena = std::make_unique<ringMaster>(nullptr);
    arena->iSsStamp.iIGame = game;
    arena->iSsStamp.iI64Tick = tick;
    arena->iSsStamp.iBtTickStart = start;
    return arena;
}

template <class Object>
Object* addWithId(ringMaster& arena, Object* object, int16 id, const GLvector& place,
                  const GLvector& speed)
{
    object->iI16GoId = id;
    return putInPlay(arena, object, place, speed);
}

GLvector placeOf(const gameObject& object)
{
    return GLvector(object.iGlfX, object.iGlfY, object.iGlfZ);
}

void expectPlace(const GLvector& actual, const GLvector& expected)
{
    EXPECT_NEAR(actual.iGlfX, expected.iGlfX, kNear);
    EXPECT_NEAR(actual.iGlfY, expected.iGlfY, kNear);
    EXPECT_NEAR(actual.iGlfZ, expected.iGlfZ, kNear);
}

gameObject* objectAt(const ringMaster& arena, int32 index)
{
    return static_cast<gameObject*>(arena.iBlObjects.ItemAt(index));
}

struct BlendCase
{
    const char* what;
    int32 newerGame;
    int64 newerTick; // the older snapshot is game 1, tick 10
    bool inOlder;    // else the rock is new in the newer snapshot
    bool twinInNewer;
    GLvector newerPlace; // from (0, 0, 0), moving (2, 0, 0) a tick
    float alpha;
    GLvector expected;
    int32 blended;
};

const GLvector kOrigin(0, 0, 0);
const GLvector kSpeed(2, 0, 0);

const BlendCase kBlendCases[] = {
    {"at the older snapshot", 1, 11, true, false, GLvector(2, 0, 0), 0, kOrigin, 1},
    {"halfway", 1, 11, true, false, GLvector(2, 0, 0), 0.5f, GLvector(1, 0, 0), 1},
    {"at the newer snapshot", 1, 11, true, false, GLvector(2, 0, 0), 1, GLvector(2, 0, 0), 0},
    {"a new object", 1, 11, false, false, GLvector(2, 0, 0), 0.5f, GLvector(2, 0, 0), 0},
    {"a jump beyond its speed", 1, 11, true, false, GLvector(2, 0, 3), 0.5f, GLvector(2, 0, 3), 0},
    {"a bounce back within its speed", 1, 11, true, false, GLvector(-2, 0, 0), 0.5f,
     GLvector(-1, 0, 0), 1},
    {"two ticks apart, twice as far", 1, 12, true, false, GLvector(4, 0, 0), 0.5f,
     GLvector(2, 0, 0), 1},
    {"a new game", 2, 1, true, false, GLvector(2, 0, 0), 0.5f, GLvector(2, 0, 0), 0},
    {"a newer snapshot that is not newer", 1, 10, true, false, GLvector(2, 0, 0), 0.5f,
     GLvector(2, 0, 0), 0},
    {"two objects of one identifier", 1, 11, true, true, GLvector(2, 0, 0), 0.5f, GLvector(2, 0, 0),
     0},
};

TEST(SnapshotBlendTest, RockBetweenTwoSnapshots_StandsWhereTheFractionAndItsHistorySay)
{
    for (const BlendCase& c : kBlendCases) {
        SCOPED_TRACE(c.what);
        auto older = snapshot(1, 10);
        auto newer = snapshot(c.newerGame, c.newerTick, kStart + 33333);
        if (c.inOlder)
            addWithId(*older, new rock(3, nullptr), kRockId, kOrigin, kSpeed);
        // A bystander that blends in every row where the two snapshots follow each other.
        addWithId(*older, new rock(1, nullptr), 7, GLvector(5, 5, 5), kOrigin);
        rock* moved = addWithId(*newer, new rock(3, nullptr), kRockId, c.newerPlace, kSpeed);
        addWithId(*newer, new rock(1, nullptr), 7, GLvector(5, 5, 5), kOrigin);
        if (c.twinInNewer)
            addWithId(*newer, new rock(3, nullptr), kRockId, GLvector(-3, 0, 0), kSpeed);
        const bool follow = SnapshotBlend::follow(*older, *newer);
        const int32 bystander = follow && c.alpha < 1 ? 1 : 0;

        SnapshotBlend blend;
        ringMaster& drawn = blend.blend(older.get(), *newer, c.alpha);

        ASSERT_EQ(newer->iBlObjects.CountItems(), drawn.iBlObjects.CountItems());
        EXPECT_EQ(c.blended + bystander, blend.blendedCount());
        expectPlace(placeOf(*objectAt(drawn, 0)), c.expected);
        EXPECT_EQ(kRockId, objectAt(drawn, 0)->iI16GoId);
        if (c.twinInNewer)
            expectPlace(placeOf(*objectAt(drawn, 2)), GLvector(-3, 0, 0));
        // The snapshot itself is only read.
        expectPlace(placeOf(*moved), c.newerPlace);
    }
}

TEST(SnapshotBlendTest, NoOlderSnapshot_DrawsTheNewerItself)
{
    auto newer = snapshot(1, 1);
    putInPlay(*newer, new rock(3, nullptr), GLvector(1, 2, 3));
    SnapshotBlend blend;
    EXPECT_EQ(newer.get(), &blend.blend(nullptr, *newer, 0.5f));
    EXPECT_EQ(0, blend.blendedCount());
}

// A ship turning a quarter about y between the snapshots, the turn written either way: a
// quaternion and its negative are one orientation, and the blend goes the shorter way.
TEST(SnapshotBlendTest, TurningViewpointShip_HalfwayFacesHalfTheTurnWithItsDirectionVectors)
{
    const float half = std::sqrt(0.5f);
    struct Case
    {
        const char* what;
        quaternion newerTurn;
        quaternion expected;
    };
    const Case cases[] = {
        {"a quarter turn", quaternion(half, 0, half, 0), quaternion(0.9238795f, 0, 0.3826834f, 0)},
        {"the same turn with the other sign", quaternion(-half, 0, -half, 0),
         quaternion(0.9238795f, 0, 0.3826834f, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto older = snapshot(1, 1);
        auto newer = snapshot(1, 2, kStart + 33333);
        ship* before = addWithId(*older, new ship(2.5f, nullptr), 3, kOrigin, kOrigin);
        ship* after = addWithId(*newer, new ship(2.5f, nullptr), 3, kOrigin, kOrigin);
        older->viewFrom(before);
        newer->viewFrom(after);
        after->iQOrientation = c.newerTurn;
        after->updateDirectionVectors();

        SnapshotBlend blend;
        ringMaster& drawn = blend.blend(older.get(), *newer, 0.5f);

        ASSERT_EQ(1, blend.blendedCount());
        ship* shown = dynamic_cast<ship*>(drawn.iGoViewpoint);
        ASSERT_NE(nullptr, shown);
        const quaternion& turn = shown->iQOrientation;
        const float sign = turn.iFQ < 0 ? -1.0f : 1.0f;
        EXPECT_NEAR(c.expected.iFQ, sign * turn.iFQ, kNear);
        EXPECT_NEAR(c.expected.iFX, sign * turn.iFX, kNear);
        EXPECT_NEAR(c.expected.iFY, sign * turn.iFY, kNear);
        EXPECT_NEAR(c.expected.iFZ, sign * turn.iFZ, kNear);
        ship reference(*after);
        reference.iQOrientation = c.expected;
        reference.updateDirectionVectors();
        expectPlace(shown->iGlvTarget, reference.iGlvTarget);
        expectPlace(shown->iGlvUp, reference.iGlvUp);
        expectPlace(shown->iGlvLeft, reference.iGlvLeft);
    }
}

TEST(SnapshotBlendTest, Fraction_RunsFromTheNewerTicksStartOverTheGapAtMostATick)
{
    struct Case
    {
        const char* what;
        int32 newerGame;
        bigtime_t olderStart; // the newer tick starts at kStart
        bigtime_t now;
        float expected;
    };
    const Case cases[] = {
        {"before the newer tick began", 1, kStart - 33333, kStart - 100, 0},
        {"when it began", 1, kStart - 33333, kStart, 0},
        {"half a gap on", 1, kStart - 20000, kStart + 10000, 0.5f},
        {"a gap on", 1, kStart - 20000, kStart + 20000, 1},
        {"long after", 1, kStart - 33333, kStart + 500000, 1},
        {"after a pause, half a tick on", 1, kStart - 9000000, kStart + 16666, 0.49999f},
        {"another game", 2, kStart - 33333, kStart + 10000, 1},
        {"no stamp", 0, kStart - 33333, kStart + 10000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto older = snapshot(1, 4, c.olderStart);
        auto newer = snapshot(c.newerGame, c.newerGame == 1 ? 5 : 1, kStart);
        EXPECT_NEAR(c.expected, SnapshotBlend::fraction(*older, *newer, c.now), kNear);
    }
}

} // namespace
