#include "ArenaFixture.h"
#include "ObjectKindPrinting.h"
#include "TestObject.h"

#include "world/fragment.h"
#include "world/projectile.h"
#include "world/rock.h"
#include "world/shieldThing.h"

#include <gtest/gtest.h>

#include <ostream>
#include <thread>
#include <vector>

namespace {

// What a view reads of an object in a snapshot.
struct Seen
{
    ObjectKind type;
    int16 id;
    float x, y, z, xMom, yMom, zMom, size;
    ringMaster** handle;

    bool operator==(const Seen& other) const
    {
        return type == other.type && id == other.id && x == other.x && y == other.y &&
               z == other.z && xMom == other.xMom && yMom == other.yMom && zMom == other.zMom &&
               size == other.size && handle == other.handle;
    }
};

std::ostream& operator<<(std::ostream& out, const Seen& seen)
{
    return out << "type " << seen.type << " id " << seen.id << " at (" << seen.x << ", " << seen.y
               << ", " << seen.z << ") size " << seen.size;
}

std::vector<Seen> seenIn(const ringMaster& arena)
{
    std::vector<Seen> objects;
    for (int32 i = 0; i < arena.iBlObjects.CountItems(); i++) {
        auto* object = static_cast<gameObject*>(arena.iBlObjects.ItemAt(i));
        objects.push_back(Seen{object->type(), object->iI16GoId, object->iGlfX, object->iGlfY,
                               object->iGlfZ, object->iGlfXMom, object->iGlfYMom, object->iGlfZMom,
                               object->iGlfSize, object->iRingMasterHandle});
    }
    return objects;
}

class SnapshotTest : public ArenaFixture
{
protected:
    SnapshotTest() : ArenaFixture(Start::NewGame) {}

    // Objects of every kind around the ship, fragments (the largest objects) most of all,
    // and test objects, which copy themselves only through duplicate().
    void fillArena(int count)
    {
        for (int i = 0; i < count; i++) {
            GLvector at(static_cast<float>(i % 40) - 20, static_cast<float>(i % 7) * 3 - 10,
                        static_cast<float>(i % 11) * 2 - 10);
            GLvector velocity(0.1f, -0.05f * static_cast<float>(i % 3), 0.02f);
            switch (i % 6) {
            case 0:
                inPlay(new rock(1.5f, &live), at, velocity);
                break;
            case 1:
                inPlay(new projectile(1, &live), at, velocity);
                break;
            case 2:
                inPlay(new shieldThing(1, &live), at, velocity);
                break;
            case 3:
                inPlay(new TestObject(0.5f, &live), at, velocity);
                break;
            default:
                inPlay(new fragment(0.5f, 1, 1, 1, 1000, &live), at, velocity);
                break;
            }
        }
    }
};

// Windows hold snapshots as long as they draw them and give them back in any order, on the
// application's thread, while the simulation goes on making new ones.
TEST_F(SnapshotTest, SnapshotsHeldWhileMoreAreMade_EachShowsItsTickUntilDeletedOnAnotherThread)
{
    fillArena(300);
    std::vector<ringMaster*> snapshots;
    std::vector<std::vector<Seen>> expected;
    for (int tick = 0; tick < 12; tick++) {
        clock.advance(33333);
        arena->collideObjects();
        arena->moveObjects();
        if (tick % 4 == 3) {
            // The application's copy of a copy, as when it keeps the first arena of a game.
            snapshots.push_back(new ringMaster(*snapshots.back()));
            expected.push_back(expected.back());
        } else {
            snapshots.push_back(new ringMaster(*arena));
            expected.push_back(seenIn(*arena));
        }
        if (tick == 5) {
            // Given back early: its block serves the next snapshots.
            delete snapshots[1];
            snapshots[1] = nullptr;
        }
    }

    int shipCopies = 0;
    for (ringMaster* snapshot : snapshots) {
        for (int32 i = 0; snapshot != nullptr && i < snapshot->iBlObjects.CountItems(); i++)
            shipCopies += static_cast<gameObject*>(snapshot->iBlObjects.ItemAt(i))->type() ==
                          ObjectKind::kShip;
    }
    EXPECT_GT(shipCopies, 0);

    const int32 shipsBefore = ship::iIShipCount.load();
    std::thread application([&snapshots, &expected] {
        const size_t order[] = {7, 0, 11, 3, 2, 10, 4, 9, 5, 8, 6, 1};
        for (size_t index : order) {
            if (snapshots[index] == nullptr)
                continue;
            EXPECT_EQ(seenIn(*snapshots[index]), expected[index]) << "snapshot " << index;
            ASSERT_NE(snapshots[index]->iGoViewpoint, nullptr);
            EXPECT_EQ(snapshots[index]->iGoViewpoint->type(), ObjectKind::kShip);
            EXPECT_TRUE(snapshots[index]->iBlObjects.HasItem(snapshots[index]->iGoViewpoint));
            delete snapshots[index];
        }
    });
    application.join();
    // Each copy of the ship counts itself off when it goes, as it always has; the one
    // deleted early went before shipsBefore was read.
    EXPECT_EQ(ship::iIShipCount.load(), shipsBefore - shipCopies);
}

TEST_F(SnapshotTest, CopiesDeletedAtTheSnapshotsOwnFlush_AreScoredAndGoneOnce)
{
    fillArena(30);
    ringMaster* snapshot = new ringMaster(*arena);
    const int32 shipsBefore = ship::iIShipCount.load();
    gameObject* rockCopy = nullptr;
    gameObject* testCopy = nullptr;
    for (int32 i = 0; i < snapshot->iBlObjects.CountItems(); i++) {
        auto* object = static_cast<gameObject*>(snapshot->iBlObjects.ItemAt(i));
        if (object->type() == ObjectKind::kRock && rockCopy == nullptr &&
            dynamic_cast<TestObject*>(object) == nullptr)
            rockCopy = object;
        if (dynamic_cast<TestObject*>(object) != nullptr && testCopy == nullptr)
            testCopy = object;
    }
    ASSERT_NE(rockCopy, nullptr);
    ASSERT_NE(testCopy, nullptr);
    const int32 listed = snapshot->iBlObjects.CountItems();

    snapshot->deleteObject(rockCopy);
    snapshot->deleteObject(testCopy);
    snapshot->deleteObject(snapshot->iGoViewpoint);
    snapshot->flushObjects();

    EXPECT_EQ(snapshot->iBlObjects.CountItems(), listed - 3);
    EXPECT_EQ(snapshot->iGlfScore, arena->iGlfScore + 1.5f);
    EXPECT_EQ(ship::iIShipCount.load(), shipsBefore - 1);
    delete snapshot;
    EXPECT_EQ(ship::iIShipCount.load(), shipsBefore - 1) << "the ship's copy went twice";
}

} // namespace
