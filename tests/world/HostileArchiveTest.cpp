#include "ArenaFixture.h"
#include "ObjectKindPrinting.h"

#include "platform/app/Message.h"
#include "world/createFunctions.h"
#include "world/projectile.h"
#include "world/rock.h"
#include "world/shieldThing.h"
#include "world/ship.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();
// Rounds to the smallest positive float, so half of it, or its cube, becomes 0.
const float kDenormal = 1.4e-45f;

// An archive of the object with one field changed.
BMessage archiveWith(const gameObject& object, const std::function<void(BMessage&)>& change)
{
    BMessage archive(0);
    object.Archive(&archive, true);
    change(archive);
    return archive;
}

std::function<void(BMessage&)> setFloat(const char* name, float value)
{
    // Captures by value because the function outlives this call. Only the pointer to the name is
    // copied, so the name must live on too, as a literal does. Replacing needs a field that is
    // already there: a misspelt name would leave the archive valid, and the test would fail
    // because it was rebuilt.
    return [=](BMessage& archive) { archive.ReplaceFloat(name, value); };
}

std::function<void(BMessage&)> setInt16(const char* name, int16 value)
{
    return [=](BMessage& archive) { archive.ReplaceInt16(name, value); };
}

std::function<void(BMessage&)> setOrientation(float q, float x, float y, float z)
{
    // The orientation is a message nested in the archive, so it is replaced whole and not number
    // by number.
    return [=](BMessage& archive) {
        quaternion orientation(q, x, y, z);
        BMessage nested('ack!');
        orientation.Archive(&nested, true);
        archive.ReplaceMessage("iQOrientation", &nested);
    };
}

// Takes the archive by value because Instantiate wants a pointer it may write through. The caller
// owns the result, which is empty when the archive was refused.
std::unique_ptr<BArchivable> rebuilt(gameObject& prototype, BMessage archive)
{
    return std::unique_ptr<BArchivable>(prototype.Instantiate(&archive));
}

// Archives from outside that no game produces: each is refused by every kind, and the same
// archive left alone is rebuilt.
TEST(HostileArchiveTest, ArchivesOutsideTheGamesRules_AreNotRebuilt)
{
    struct Case
    {
        const char* what;
        std::function<void(BMessage&)> change;
    };
    // Several values follow from the game's limits. The box runs from -24 to 24, so a size of 30
    // cannot fit and a velocity of 80 crosses its width of 48 in one tick. Identifiers end at
    // 2500, which makes 2501 the first one too high. The orientation (2, 0, 0, 0) has length 2
    // where a rotation needs 1.
    const Case cases[] = {
        {"a size that underflows", setFloat("iGlfSize", kDenormal)},
        {"a size that overflows its burst", setFloat("iGlfSize", 1e38f)},
        {"a size of 0", setFloat("iGlfSize", 0)},
        {"a negative size", setFloat("iGlfSize", -1)},
        {"a size larger than the box", setFloat("iGlfSize", 30)},
        {"a location not a number", setFloat("iGlfX", kNaN)},
        {"a location far outside", setFloat("iGlfZ", 1e6f)},
        {"an infinite velocity", setFloat("iGlfYMom", kInfinity)},
        {"a velocity across the box per tick", setFloat("iGlfXMom", 80)},
        {"no mass", setFloat("iGlfMass", 0)},
        {"a negative mass", setFloat("iGlfMass", -3)},
        {"an orientation of zero length", setOrientation(0, 0, 0, 0)},
        {"an orientation not a number", setOrientation(kNaN, 0, 0, 0)},
        {"an orientation far from unit length", setOrientation(2, 0, 0, 0)},
        {"an identifier above the highest", setInt16("iI16GoId", 2501)},
        {"a negative identifier", setInt16("iI16GoId", -1)},
    };
    ringMaster* noArena = nullptr;
    rock stone(5.0f, &noArena);
    shieldThing power(1.5f, &noArena);
    projectile shot(1.0f, &noArena);
    ship player(2.5f, &noArena);
    gameObject* kinds[] = {&stone, &power, &shot, &player};
    for (gameObject* kind : kinds) {
        kind->setLocation(1, 2, 3);
        kind->setMom(0.1f, 0.2f, 0.3f);
        // The control: if the untouched archive were refused as well, the refusals below would
        // prove nothing about the changed field.
        EXPECT_NE(rebuilt(*kind, archiveWith(*kind, [](BMessage&) {})), nullptr)
            << kind->type() << " unchanged";
        for (const Case& c : cases)
            EXPECT_EQ(rebuilt(*kind, archiveWith(*kind, c.change)), nullptr)
                << kind->type() << ": " << c.what;
    }
}

TEST(HostileArchiveTest, ShipAndProjectileFieldsOutsideTheGamesRules_AreNotRebuilt)
{
    ringMaster* noArena = nullptr;
    ship player(2.5f, &noArena);
    projectile shot(1.0f, &noArena);
    struct Case
    {
        const char* what;
        // Each case names its own object, because these fields belong to one kind only.
        gameObject* kind;
        std::function<void(BMessage&)> change;
    };
    const Case cases[] = {
        {"shields above full", &player, setFloat("iGlfShieldsLeft", 10.5f)},
        {"shields below none", &player, setFloat("iGlfShieldsLeft", -1)},
        {"shields not a number", &player, setFloat("iGlfShieldsLeft", kNaN)},
        {"more wall contacts than a shot has", &shot, setInt16("iIWallCollisions", 4)},
        {"a colour phase past the cycle", &shot, setFloat("iFEmission", 3.5f)},
        {"a colour phase not a number", &shot, setFloat("iFDiffuse", kNaN)},
        {"a spare value not a number", &shot, setFloat("iFColorCounter1", kInfinity)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rebuilt(*c.kind, archiveWith(*c.kind, c.change)), nullptr) << c.what;
}

using ScatterTest = ArenaFixture;

// Whatever it is given, a burst ends, and makes no more than a bounded number of pieces.
TEST_F(ScatterTest, BurstWithArgumentsNoGameGives_Ends)
{
    struct Case
    {
        const char* what;
        float total, meanSize, sizeSpread;
    };
    // The values aim at a burst that uses up its total piece by piece. Pieces of size 0 would
    // never reduce it, nor would anything finite reduce infinity, and near 1e38 neighbouring
    // floats lie so far apart that taking away 1 changes nothing. Comparisons with NaN are false,
    // so a loop condition can go either way.
    const Case cases[] = {
        {"pieces that underflow to 0", 2 * kDenormal, kDenormal / 2.3f, 0.5f * kDenormal / 2.3f},
        {"an infinite total", kInfinity, 1, 0.5f},
        {"a total pieces are lost in", 1e38f, 1, 0.5f},
        {"a spread below any size", 10, 1, -kInfinity},
        {"negative pieces", 10, -1, 0},
        {"not a number", kNaN, kNaN, kNaN},
    };
    for (const Case& c : cases) {
        rock* center = inPlay(new rock(5.0f, &live), 0, 0);
        arena->sphereScatter(*center, c.total, *center, 1.2f, 5, 2.5f, c.meanSize, c.sizeSpread,
                             createRockFragment);
        // Counted before the flush, while the new pieces are still waiting in this list.
        EXPECT_LE(arena->iBlNewObjects.CountItems(), 4096) << c.what;
        arena->flushObjects();
        // The list is returned by value, so marking objects does not disturb the loop. The first
        // flush brought the pieces into play and the next one clears them, so each case starts
        // with an empty arena.
        for (gameObject* object : inPlay())
            arena->deleteObject(object);
        arena->flushObjects();
    }
}

TEST_F(ScatterTest, TinyRockHitByAShot_BreaksUpAndEnds)
{
    rock* stone = inPlay(new rock(5.0f, &live), 0, 0);
    // Changed after construction, so the rock keeps the mass of size 5. The shot, of size 1 and
    // only 0.5 away, still overlaps it.
    stone->iGlfSize = kDenormal;
    inPlay(new projectile(1.0f, &live), 0.5f, -0.1f);
    arena->collideObjects();
    // Looked up before any flush, while the broken rock is still on the list of the dead.
    EXPECT_TRUE(arena->iBlDeadObjects.HasItem(stone));
    EXPECT_LE(arena->iBlNewObjects.CountItems(), 4096);
}

} // namespace
