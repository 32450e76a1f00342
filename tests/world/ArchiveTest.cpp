#include "ObjectKindPrinting.h"
#include "TestClock.h"

#include "platform/app/Message.h"
#include "world/projectile.h"
#include "world/ringMaster.h"
#include "world/rock.h"
#include "world/shieldThing.h"
#include "world/ship.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<char> flattened(const BMessage& message)
{
    std::vector<char> bytes(message.FlattenedSize());
    EXPECT_EQ(message.Flatten(bytes.data(), bytes.size()), B_OK);
    return bytes;
}

std::vector<char> archiveBytes(const gameObject& object)
{
    BMessage archive;
    EXPECT_EQ(object.Archive(&archive, true), B_OK);
    return flattened(archive);
}

// An object of each archived kind, moved along a little so nothing is at its default.
std::vector<std::unique_ptr<gameObject>> oneOfEachKind(ringMaster** handle)
{
    std::vector<std::unique_ptr<gameObject>> objects;
    objects.emplace_back(new rock(5.5f, handle));
    objects.emplace_back(new shieldThing(1.8f, handle));
    objects.emplace_back(new projectile(1, handle));
    // The plain pointer gives access to the ship's own fields; the vector owns the object from
    // emplace_back on.
    auto* player = new ship(2.5f, handle);
    player->iGlfShieldsLeft = 7.25f;
    player->iIShieldDisplayCounter = -3;
    objects.emplace_back(player);
    float x = -10;
    for (auto& object : objects) {
        // x runs -10, -5, 0, 5, so the four objects start in different places.
        object->setLocation(x, 1, 2).setMom(0.1f, -0.2f, 0.3f);
        object->mBNetUpdates = true;
        x += 5;
        for (int i = 0; i < 7; i++)
            object->move();
    }
    player->command('4');
    player->move();
    return objects;
}

TEST(Archive, EveryKind_FlattenedAndRebuilt_ArchivesToTheSameBytes)
{
    TestClock clock;
    ringMaster* live = nullptr;
    for (auto& object : oneOfEachKind(&live)) {
        std::vector<char> bytes = archiveBytes(*object);
        BMessage unflattened;
        ASSERT_EQ(unflattened.Unflatten(bytes.data(), bytes.size()), B_OK);
        // Here the class is found from the archive alone; further down an existing object of the
        // same kind does the rebuilding.
        std::unique_ptr<BArchivable> rebuilt(instantiate_object(&unflattened));
        auto* copy = dynamic_cast<gameObject*>(rebuilt.get());
        // Catches a failed rebuild as well as a wrong class, since the cast of a null pointer is
        // null.
        ASSERT_NE(copy, nullptr) << object->gameObjectCode();
        EXPECT_EQ(copy->type(), object->type());
        // The copy must take over the archived id, not receive one of its own.
        EXPECT_EQ(copy->iI16GoId, object->iI16GoId);
        EXPECT_EQ(archiveBytes(*copy), bytes) << "kind " << object->type();

        std::unique_ptr<BArchivable> throughPrototype(object->Instantiate(&unflattened));
        ASSERT_NE(throughPrototype, nullptr);
        EXPECT_EQ(archiveBytes(*dynamic_cast<gameObject*>(throughPrototype.get())), bytes);
    }
}

TEST(Archive, ClassNamedWrong_PrototypesRefuse)
{
    TestClock clock;
    ringMaster* live = nullptr;
    auto objects = oneOfEachKind(&live);
    for (auto& archived : objects) {
        BMessage archive;
        archived->Archive(&archive, true);
        // Four prototypes by four archives give 16 pairs. Each prototype also meets its own kind,
        // so one that refused everything would fail too.
        for (auto& prototype : objects) {
            std::unique_ptr<BArchivable> rebuilt(prototype->Instantiate(&archive));
            EXPECT_EQ(rebuilt != nullptr, prototype->type() == archived->type())
                << "prototype " << prototype->type() << " given kind " << archived->type();
        }
    }
}

TEST(Archive, ShipArchiveWithoutItsOwnFields_ReadsZeroShields)
{
    TestClock clock;
    ringMaster* live = nullptr;
    ship original(2.5f, &live);
    BMessage archive;
    original.Archive(&archive, true);
    // Leaves an archive that has the common fields but lacks these two.
    archive.RemoveName("iGlfShieldsLeft");
    archive.RemoveName("iIShieldDisplayCounter");
    ship rebuilt(&archive);
    EXPECT_EQ(rebuilt.iGlfShieldsLeft, 0);
    EXPECT_EQ(rebuilt.iIShieldDisplayCounter, 0);
    // The size is still in the archive, so it must come through; 2.5 is exact in a float and can
    // be compared directly.
    EXPECT_EQ(rebuilt.iGlfSize, 2.5f);
}

TEST(Archive, EmptyArchive_BuildsObjectWithoutNaN)
{
    BMessage empty;
    projectile shot(&empty);
    // A NaN among the starting values could spread to the position in a move, and NaN compares
    // unequal to 0 below.
    shot.move();
    EXPECT_EQ(shot.iGlfX, 0);
    // This part must come out as 1 although the archive holds nothing, unlike the position, which
    // reads as 0.
    EXPECT_EQ(shot.iQOrientation.iFQ, 1);
}

} // namespace
