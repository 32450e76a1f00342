#include "ArenaFixture.h"
#include "TestObject.h"

#include "controls/keyMapper.h"
#include "platform/interface/Keyboard.h"
#include "world/fragment.h"
#include "world/ringMaster.h"
#include "world/rock.h"
#include "world/ship.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <utility>
#include <vector>

namespace {

// An arena reached through its handle, as the simulation driver keeps it.
class ArenaTest : public ArenaFixture
{
protected:
    // A test object put straight into play.
    TestObject* listed(float size, float x, float y = 0, float z = 0)
    {
        // This overload hides the fixture's own listed, so tests of this class ask inPlay() what
        // is in the list.
        return inPlay(new TestObject(size, &live), GLvector(x, y, z));
    }
};

// The flush looks for the received object's identifier from the front, passing a and b to the back
// until it meets m: a, b, m, c becomes m, c, a, b. Then m goes and r is put last, giving c, a, b,
// r. Anything that relies on list order must allow for this turn.
TEST_F(ArenaTest, Flush_ReceivedObjectReplacesNamesake_ObjectsBeforeItMoveBehind)
{
    TestObject* a = listed(1, -20);
    TestObject* b = listed(1, -10);
    TestObject* m = listed(1, 0);
    TestObject* c = listed(1, 10);
    TestObject* r = new TestObject(1, &live);
    r->iI16GoId = m->iI16GoId;
    r->mBNetUpdates = true;

    arena->addObject(r, true);
    arena->flushObjects();

    EXPECT_EQ(inPlay(), (std::vector<gameObject*>{c, a, b, r}));
    // The flag is used up on entry; were it left set, netUpdateObjects would send the object back
    // out.
    EXPECT_FALSE(r->mBNetUpdates);
}

// The identifier alone replaces nothing: without mBNetUpdates no namesake is looked for, so two
// objects with one identifier are in play.
TEST_F(ArenaTest, Flush_ReceivedObjectWithoutNetUpdates_JoinsAsNew)
{
    TestObject* a = listed(1, -20);
    TestObject* r = new TestObject(1, &live);
    r->iI16GoId = a->iI16GoId;
    arena->addObject(r, true);
    arena->flushObjects();
    EXPECT_EQ(inPlay(), (std::vector<gameObject*>{a, r}));
}

TEST_F(ArenaTest, Flush_ReplacedViewpoint_NoLongerUsed)
{
    TestObject* viewpoint = listed(1, 0);
    arena->viewFrom(viewpoint);
    arena->inputTo(viewpoint);
    TestObject* r = new TestObject(1, &live);
    r->iI16GoId = viewpoint->iI16GoId;
    r->mBNetUpdates = true;
    arena->addObject(r, true);
    arena->flushObjects();
    // Both pointers referred to the object that the flush deleted. They are cleared and not passed
    // on to the replacement.
    EXPECT_EQ(arena->iGoViewpoint, nullptr);
    EXPECT_EQ(arena->iGoInput, nullptr);
}

TEST_F(ArenaTest, Flush_DeadObjects_ScoredAndDeletedOnceEach)
{
    rock* small = new rock(2, &live);
    rock* middle = new rock(3, &live);
    rock* large = new rock(4, &live);
    TestObject* bystander = new TestObject(1, &live);
    for (gameObject* object : std::vector<gameObject*>{small, middle, large, bystander})
        arena->addObject(object, false);
    arena->flushObjects();
    arena->iGlfScore = 1;

    arena->deleteObject(middle);
    arena->deleteObject(small);
    arena->deleteObject(middle);
    arena->deleteObject(large);
    // Marking middle twice counts once; a second entry would score it twice and delete it twice.
    EXPECT_EQ(arena->iBlDeadObjects.CountItems(), 3);
    arena->flushObjects();

    // 1 + 2 + 3 + 4: each rock adds its size, the bystander is not touched.
    EXPECT_FLOAT_EQ(arena->iGlfScore, 10);
    EXPECT_EQ(inPlay(), (std::vector<gameObject*>{bystander}));
}

TEST_F(ArenaTest, DeleteObject_Viewpoint_ClearedAtOnceButListedUntilFlush)
{
    TestObject* viewpoint = listed(1, 0);
    arena->viewFrom(viewpoint);
    arena->inputTo(viewpoint);
    arena->deleteObject(viewpoint);
    EXPECT_EQ(arena->iGoViewpoint, nullptr);
    EXPECT_EQ(arena->iGoInput, nullptr);
    EXPECT_EQ(arena->iBlObjects.CountItems(), 1);
    arena->flushObjects();
    EXPECT_EQ(arena->iBlObjects.CountItems(), 0);
}

TEST_F(ArenaTest, DeleteObject_StillWaitingToComeIntoPlay_NeverEntersPlay)
{
    listed(1, 0);
    TestObject* fresh = new TestObject(1, &live);
    TestObject* received = new TestObject(1, &live);
    received->mBNetUpdates = true;
    arena->addObject(fresh, false);
    arena->addObject(received, true);
    arena->deleteObject(fresh);
    arena->deleteObject(received);
    arena->flushObjects();
    EXPECT_EQ(inPlay().size(), 1u);
    EXPECT_EQ(arena->iBlNewObjects.CountItems(), 0);
    EXPECT_EQ(arena->iBlNetObjects.CountItems(), 0);
}

// Records every reaction, in order, across all objects.
std::vector<std::pair<gameObject*, gameObject*>> reactionLog;

// Size 5 makes every pair in the test below overlap. The base reaction still runs after logging,
// so the log is the order in which reactions start.
class LoggingObject : public TestObject
{
public:
    LoggingObject(bool collide, ringMaster** handle) : TestObject(5, handle), mCollides(collide) {}
    bool collides() const override { return mCollides; }
    void collisionAction(gameObject& other, const GLvector& mine, const GLvector& theirs) override
    {
        reactionLog.emplace_back(this, &other);
        TestObject::collisionAction(other, mine, theirs);
    }

private:
    bool mCollides;
};

TEST_F(ArenaTest, CollideObjects_EachPairOnceLaterObjectChecks_SkipsNonColliding)
{
    reactionLog.clear();
    gameObject* a = new LoggingObject(true, &live);
    gameObject* ghost = new LoggingObject(false, &live);
    gameObject* b = new LoggingObject(true, &live);
    gameObject* c = new LoggingObject(true, &live);
    float x = 0;
    for (gameObject* object : {a, ghost, b, c}) {
        object->setLocation(x, 0, 0).setMom(0, 0, 0);
        x += 0.5f;
        arena->addObject(object, false);
    }
    arena->flushObjects();

    arena->collideObjects();

    using Pair = std::pair<gameObject*, gameObject*>;
    // Each object checks those before it in the list: b meets a, then c meets a and b. The
    // checking object reacts first and its partner second, so three pairs give six entries, and
    // ghost is in none.
    EXPECT_EQ(reactionLog, (std::vector<Pair>{{b, a}, {a, b}, {c, a}, {a, c}, {c, b}, {b, c}}));
    EXPECT_EQ(inPlay(), (std::vector<gameObject*>{a, ghost, b, c}));
}

TEST_F(ArenaTest, CollideObjects_FragmentOverlappingRock_NoResponse)
{
    rock* target = new rock(3, &live);
    target->setLocation(0, 0, 0).setMom(0.1f, 0, 0);
    fragment* debris = new fragment(1, 1, 1, 1, 40, &live);
    debris->setLocation(0.5f, 0, 0).setMom(-0.1f, 0, 0);
    arena->addObject(target, false);
    arena->addObject(debris, false);
    arena->flushObjects();
    arena->collideObjects();
    // The two overlap and approach each other, so a bounce would have changed these values.
    EXPECT_FLOAT_EQ(target->iGlfXMom, 0.1f);
    EXPECT_FLOAT_EQ(debris->iGlfXMom, -0.1f);
    EXPECT_FLOAT_EQ(debris->iGlfX, 0.5f);
}

struct ScatterCase
{
    float total;
    float sizeSpread;
};

std::ostream& operator<<(std::ostream& out, const ScatterCase& c)
{
    return out << "total " << c.total << " spread " << c.sizeSpread;
}

// WithParamInterface adds only the parameter; TestWithParam would bring in a second Test base
// beside the one from ArenaTest.
class Scatter : public ArenaTest, public ::testing::WithParamInterface<ScatterCase>
{
};

TEST_P(Scatter, SphereScatter_SpendsTheBudgetDownToTheSpread)
{
    const ScatterCase& c = GetParam();
    TestObject center(1, &live);
    center.setLocation(2, 3, 4).setMom(0.5f, 0, 0);
    // At the centre's own location, so flying away from the source is the same as flying away from
    // the centre.
    TestObject source(1, &live);
    source.setLocation(2, 3, 4).setMom(0, 0, 0);
    const float meanDistance = 6, distanceSpread = 2, meanSize = 3;

    arena->sphereScatter(center, c.total, source, 1.5f, meanDistance, distanceSpread, meanSize,
                         c.sizeSpread, createRock);

    std::vector<float> sizes;
    // The pieces still wait in iBlNewObjects, as no flush has run.
    for (int32 i = 0; i < arena->iBlNewObjects.CountItems(); i++) {
        gameObject* piece = static_cast<gameObject*>(arena->iBlNewObjects.ItemAt(i));
        sizes.push_back(piece->iGlfSize);
        EXPECT_GE(piece->iGlfSize, meanSize - c.sizeSpread - 1e-5);
        EXPECT_LT(piece->iGlfSize, meanSize + c.sizeSpread);
        GLvector offset = piece->GlvLocation() - center.GlvLocation();
        EXPECT_GE(offset.magnitude(), meanDistance - distanceSpread - 1e-4);
        EXPECT_LT(offset.magnitude(), meanDistance + distanceSpread + 1e-4);
        // Flies straight away from the source on top of the centre's velocity, faster the
        // bigger its share.
        GLvector own = piece->GlvMomentum() - center.GlvMomentum();
        // A piece of size 3 from a total of 10 gets 0.3 of the speed 1.5, which is 0.45.
        EXPECT_NEAR(own.magnitude(), piece->iGlfSize / c.total * 1.5f, 1e-5);
        EXPECT_GT(own.dot(offset), 0);
    }
    // Replays the spending: a piece is made only while more than the spread remains. With total 10
    // and spread 2, sizes 3, 3 and 3 leave 1 and end it; a total of 2 is not above 2 and makes
    // none.
    float remaining = c.total;
    for (size_t i = 0; i < sizes.size(); i++) {
        EXPECT_GT(remaining, c.sizeSpread) << "piece " << i << " was made past the budget";
        remaining -= sizes[i];
    }
    EXPECT_LE(remaining, c.sizeSpread);
    if (c.total <= c.sizeSpread) {
        EXPECT_TRUE(sizes.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(ArenaTest, Scatter,
                         ::testing::Values(ScatterCase{10, 2}, ScatterCase{30, 1},
                                           ScatterCase{2, 2}, ScatterCase{1, 2}));

TEST_F(ArenaTest, SphereScatter_SameClock_SameDraws)
{
    TestObject center(1, &live);
    center.setLocation(0, 0, 0).setMom(0, 0, 0);
    ringMaster other(&live);
    other.iWsSources.iWcClock.beginTick(clock.now());
    arena->sphereScatter(center, 20, center, 1, 10, 2, 3, 1, createRock);
    other.sphereScatter(center, 20, center, 1, 10, 2, 3, 1, createRock);
    ASSERT_EQ(arena->iBlNewObjects.CountItems(), other.iBlNewObjects.CountItems());
    for (int32 i = 0; i < other.iBlNewObjects.CountItems(); i++) {
        auto* mine = static_cast<gameObject*>(arena->iBlNewObjects.ItemAt(i));
        auto* theirs = static_cast<gameObject*>(other.iBlNewObjects.ItemAt(i));
        EXPECT_EQ(mine->iGlfSize, theirs->iGlfSize);
        EXPECT_EQ(mine->iGlfX, theirs->iGlfX);
    }
}

TEST_F(ArenaTest, MoveObjects_NoRockLeft_ThrowsNextWaveAroundViewpoint)
{
    delete arena;
    arena = newGame(&live);
    clock.advance(0);
    gameObject* player = arena->iGoViewpoint;
    player->setLocation(1, 2, 3);

    arena->moveObjects();

    EXPECT_EQ(arena->iILevel, 2);
    float sizes = 0;
    int rocks = 0;
    for (gameObject* object : inPlay()) {
        if (object == player)
            continue;
        EXPECT_TRUE(object->type() == ObjectKind::kRock ||
                    object->type() == ObjectKind::kShieldPowerUp);
        rocks++;
        sizes += object->iGlfSize;
        EXPECT_GE(object->iGlfSize, 3 - 1e-5);
        EXPECT_LT(object->iGlfSize, 7);
        GLvector offset = object->GlvLocation() - player->GlvLocation();
        EXPECT_GE(offset.magnitude(), 20 - 1e-4);
        EXPECT_LT(offset.magnitude(), 30 + 1e-4);
        GLvector velocity = object->GlvMomentum();
        EXPECT_NEAR(velocity.magnitude(), object->iGlfSize / 10 * 0.2f, 1e-5);
        EXPECT_GT(velocity.dot(offset), 0);
    }
    EXPECT_GT(rocks, 0);
    EXPECT_GE(sizes, 8);
    EXPECT_EQ(arena->iGoViewpoint, player) << "the wave is thrown around a copy";
}

TEST_F(ArenaTest, MoveObjects_NoRockAndNoViewpoint_OnlyTheLevelRises)
{
    listed(1, 0)->kind = ObjectKind::kFragment;
    arena->moveObjects();
    arena->moveObjects();
    EXPECT_EQ(arena->iILevel, 3);
    EXPECT_EQ(arena->iBlObjects.CountItems(), 1);
}

TEST_F(ArenaTest, MoveObjects_RockLeft_NoWave)
{
    rock* last = new rock(3, &live);
    last->setLocation(0, 0, 0).setMom(0, 0, 0);
    arena->addObject(last, false);
    arena->flushObjects();
    arena->moveObjects();
    EXPECT_EQ(arena->iILevel, 1);
    EXPECT_EQ(arena->iBlObjects.CountItems(), 1);
}

TEST_F(ArenaTest, Snapshot_IsDeepIndependentCopyWithSameIdentifiers)
{
    delete arena;
    arena = newGame(&live);
    clock.advance(0);
    arena->moveObjects(); // the first wave
    arena->iGlfScore = 12.5f;
    ringMaster* snapshot = new ringMaster(*arena);

    ASSERT_EQ(snapshot->iBlObjects.CountItems(), arena->iBlObjects.CountItems());
    for (int32 i = 0; i < arena->iBlObjects.CountItems(); i++) {
        auto* original = static_cast<gameObject*>(arena->iBlObjects.ItemAt(i));
        auto* copy = static_cast<gameObject*>(snapshot->iBlObjects.ItemAt(i));
        EXPECT_NE(copy, original);
        EXPECT_EQ(copy->iI16GoId, original->iI16GoId);
        EXPECT_EQ(copy->type(), original->type());
        EXPECT_EQ(copy->iRingMasterHandle, &live);
        EXPECT_EQ(copy->iGlfX, original->iGlfX);
    }
    ASSERT_NE(snapshot->iGoViewpoint, nullptr);
    EXPECT_NE(snapshot->iGoViewpoint, arena->iGoViewpoint);
    EXPECT_EQ(snapshot->iGoViewpoint->iI16GoId, arena->iGoViewpoint->iI16GoId);
    EXPECT_TRUE(snapshot->iBlObjects.HasItem(snapshot->iGoViewpoint));
    EXPECT_EQ(snapshot->iGoInput, snapshot->iGoViewpoint);
    EXPECT_EQ(snapshot->iILevel, arena->iILevel);
    EXPECT_EQ(snapshot->iGlfScore, 12.5f);
    EXPECT_EQ(snapshot->iRmHandle, &live);

    float before = arena->iGoViewpoint->iGlfX;
    snapshot->iGoViewpoint->iGlfX += 5;
    EXPECT_EQ(arena->iGoViewpoint->iGlfX, before);
    delete snapshot;

    // The live arena carries on unharmed (the sanitizers watch the objects).
    for (int i = 0; i < 10; i++) {
        arena->collideObjects();
        arena->moveObjects();
    }
    EXPECT_NE(arena->iGoViewpoint, nullptr);
}

TEST_F(ArenaTest, PollKeyboard_HeldKeysReachTheInputObject)
{
    delete arena;
    arena = newGame(&live);
    clock.advance(0);
    keyMapper mapper;
    mapper.setDefaults();
    set_key_held(0x62, true); // cursor Down: fire
    set_key_held(0x5e, true); // Space bar: forward
    arena->pollKeyboard(&mapper);
    set_key_held(0x62, false);
    set_key_held(0x5e, false);
    arena->pollKeyboard(&mapper);

    EXPECT_EQ(arena->iBlNewObjects.CountItems(), 1) << "one shot";
    EXPECT_FLOAT_EQ(arena->iGoInput->iGlfZMom, 0.02f);
}

TEST_F(ArenaTest, PollKeyboard_KeysTappedBetweenTwoTicks_ActOnceAtTheNext)
{
    delete arena;
    arena = newGame(&live);
    clock.advance(0);
    keyMapper mapper;
    mapper.setDefaults();
    release_all_keys();
    // Fire and forward, each pressed and let go before the tick looks.
    for (uint32 key : {0x62u, 0x5eu}) {
        set_key_held(key, true);
        set_key_held(key, false);
    }
    arena->pollKeyboard(&mapper);
    arena->pollKeyboard(&mapper);

    EXPECT_EQ(arena->iBlNewObjects.CountItems(), 1) << "one shot";
    EXPECT_FLOAT_EQ(arena->iGoInput->iGlfZMom, 0.02f);
}

TEST_F(ArenaTest, Keyboard_WithoutInputObject_DoesNothing)
{
    arena->keyboard('F');
    // Without an input object the mapper is not needed, so null will do.
    arena->pollKeyboard(nullptr);
    EXPECT_TRUE(inPlay().empty());
}

TEST_F(ArenaTest, NetUpdateObjects_WithListener_SendsMarkedObjectsInOrder)
{
    // Static because the callback is a plain function pointer, which a lambda with captures cannot
    // become.
    static std::vector<gameObject*> sent;
    sent.clear();
    TestObject* first = listed(1, 0);
    listed(1, 5);
    TestObject* third = listed(1, 10);
    first->mBNetUpdates = true;
    third->mBNetUpdates = true;
    int listener = 0;
    // Only a non-null address to switch sending on; the callback does not read it.
    ringMaster::sOlOpponentListener = reinterpret_cast<OpponentListener*>(&listener);
    ringMaster::sListenerSend = [](OpponentListener*, gameObject* object) {
        sent.push_back(object);
    };

    arena->netUpdateObjects();
    // Both are static members and would outlast this test, leaving a pointer to a dead local.
    ringMaster::sOlOpponentListener = nullptr;
    ringMaster::sListenerSend = nullptr;
    EXPECT_EQ(sent, (std::vector<gameObject*>{first, third}));
}

struct PerimeterCase
{
    BRect frame;
    float perimeter;
    BRect expected;
};

std::ostream& operator<<(std::ostream& out, const PerimeterCase& c)
{
    return out << c.frame.Width() << "x" << c.frame.Height() << " perimeter " << c.perimeter;
}

class Perimeter : public ::testing::TestWithParam<PerimeterCase>
{
};

TEST_P(Perimeter, ResizeRectPerimeter_KeepsAspectCentredOnOrigin)
{
    const PerimeterCase& c = GetParam();
    ringMaster arena(nullptr);
    BRect r = arena.resizeRectPerimeter(c.frame, c.perimeter);
    EXPECT_FLOAT_EQ(r.left, c.expected.left);
    EXPECT_FLOAT_EQ(r.top, c.expected.top);
    EXPECT_FLOAT_EQ(r.right, c.expected.right);
    EXPECT_FLOAT_EQ(r.bottom, c.expected.bottom);
}

// 300 by 100 keeps its ratio of 3 to 1 at perimeter 40: 15 by 5, half to each side of the origin.
// The second frame's offset of 10 and 20 has no effect.
INSTANTIATE_TEST_SUITE_P(
    ArenaTest, Perimeter,
    ::testing::Values(PerimeterCase{BRect(0, 0, 300, 100), 40, BRect(-7.5f, -2.5f, 7.5f, 2.5f)},
                      PerimeterCase{BRect(10, 20, 110, 120), 3.5f,
                                    BRect(-0.4375f, -0.4375f, 0.4375f, 0.4375f)}));

} // namespace
