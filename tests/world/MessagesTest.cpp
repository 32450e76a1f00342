#include "ArenaFixture.h"
#include "MessageRecorders.h"

#include "protocol/MessageCodes.h"
#include "world/WorldEchoes.h"
#include "world/projectile.h"
#include "world/ringMaster.h"
#include "world/rock.h"
#include "world/shieldThing.h"
#include "world/ship.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

class MessagesTest : public ArenaFixture
{
protected:
    // The base is built before recorded, so an arena made there would post its first messages with
    // no recorder to catch them.
    MessagesTest() : ArenaFixture(Start::Later) {}
    // The arena goes before the recording application and sound player do.
    ~MessagesTest() override
    {
        // recorded is still alive while this body runs; the null keeps a later delete of arena
        // from freeing it twice.
        delete arena;
        arena = nullptr;
    }

    // A new game, with the messages of its making already received and forgotten.
    void startGame()
    {
        arena = newGame(&live);
        player = static_cast<ship*>(arena->iGoInput);
        clock.advance(0);
        recorded.settle();
        recorded.application().clear();
        recorded.sounds().clear();
    }

    RecordedMessages recorded;
};

TEST_F(MessagesTest, NewShip_ReportsFullShieldsAndPlaysNewGame)
{
    arena = newGame(&live);
    recorded.settle();
    EXPECT_EQ(recorded.shieldsReported(), std::vector<float>{1.0f});
    EXPECT_EQ(recorded.soundsPlayed(), std::vector<int16>{gsNewGame});
}

TEST_F(MessagesTest, FlushWithNothingToDo_PostsNothing)
{
    startGame();
    arena->flushObjects();
    arena->flushObjects();
    recorded.settle();
    EXPECT_EQ(recorded.application().size(), 0u);
}

TEST_F(MessagesTest, FlushDeletingRocks_PostsNewScoreAndTheIdentifiersInOrder)
{
    startGame();
    arena->iGlfScore = 5;
    rock* sizes[] = {new rock(2, &live), new rock(3, &live), new rock(4, &live)};
    for (rock* r : sizes)
        inPlay(r, 0, 0);
    // Read before the flush, which deletes the rocks.
    std::vector<int16> expectedIds = {sizes[2]->iI16GoId, sizes[0]->iI16GoId, sizes[1]->iI16GoId};
    arena->deleteObject(sizes[2]);
    arena->deleteObject(sizes[0]);
    arena->deleteObject(sizes[1]);
    arena->flushObjects();
    recorded.settle();

    std::vector<BMessage> scores = recorded.application().with(kMsgScore);
    // Three rocks give one message with the final score: 5 + 2 + 3 + 4 = 14.
    ASSERT_EQ(scores.size(), 1u);
    float score = 0;
    EXPECT_EQ(scores[0].FindFloat("score", &score), B_OK);
    EXPECT_FLOAT_EQ(score, 14);
    std::vector<BMessage> removed = recorded.application().with(kMsgObjectsRemoved);
    ASSERT_EQ(removed.size(), 1u);
    std::vector<int16> ids;
    int16 id;
    for (int32 i = 0; removed[0].FindInt16("Object IDs", i, &id) == B_OK; i++)
        ids.push_back(id);
    EXPECT_EQ(ids, expectedIds);
}

TEST_F(MessagesTest, FlushDeletingOnlyUnscoredObjects_ReportsRemovalButNoScore)
{
    startGame();
    projectile* shot = inPlay(new projectile(1, &live), 10, 0);
    arena->deleteObject(shot);
    arena->flushObjects();
    recorded.settle();
    EXPECT_EQ(recorded.application().with(kMsgScore).size(), 0u);
    EXPECT_EQ(recorded.application().with(kMsgObjectsRemoved).size(), 1u);
}

TEST_F(MessagesTest, FireAndThrust_PlayShotAndEngineSounds)
{
    startGame();
    player->command('F');
    player->command(' ');
    // Too little time for either command to act again, so the list below stays at two sounds.
    clock.advance(100000);
    player->command('F'); // too soon: silent
    player->command(' '); // too soon: silent
    recorded.settle();
    EXPECT_EQ(recorded.soundsPlayed(), (std::vector<int16>{gsFireProjectile, gsShipEngine}));
}

TEST_F(MessagesTest, ImpactThenExplosion_ReportShieldsEachTime)
{
    startGame();
    player->iGlfShieldsLeft = 3;
    rock* boulder = inPlay(new rock(1, &live), 2, -1);
    boulder->iGlfMass = 2;
    boulder->collisionCheck(*player); // damage 2
    boulder->setLocation(2, 0, 0).setMom(-1, 0, 0);
    player->setMom(0, 0, 0);
    boulder->collisionCheck(*player); // damage 2 again: gone
    recorded.settle();
    EXPECT_EQ(recorded.shieldsReported(), (std::vector<float>{0.1f, 0.0f}));
    EXPECT_EQ(recorded.soundsPlayed(),
              (std::vector<int16>{gsShipImpact, gsShipImpact, gsShipExplosion}));
}

TEST_F(MessagesTest, PowerUpPickedUp_ReportsCappedShieldsAndPlaysPickUp)
{
    startGame();
    player->iGlfShieldsLeft = 9.5f;
    shieldThing* powerUp = inPlay(new shieldThing(1.2f, &live), 3, 0);
    powerUp->collisionCheck(*player);
    recorded.settle();
    EXPECT_EQ(recorded.shieldsReported(), std::vector<float>{1.0f});
    EXPECT_EQ(recorded.soundsPlayed(), std::vector<int16>{gsShieldPowerUp});
}

TEST_F(MessagesTest, RockShot_PlaysExplosion)
{
    startGame();
    rock* target = inPlay(new rock(2, &live), 10, 0);
    // The centres are 2.5 apart and the radii add up to 3, so the two touch.
    projectile* shot = inPlay(new projectile(1, &live), 7.5f, 1);
    shot->collisionCheck(*target);
    recorded.settle();
    EXPECT_EQ(recorded.soundsPlayed(), std::vector<int16>{gsRockExplosion});
}

// A rock shot and the ship hit, within a scope of echoes held or silent: the scope's owner
// tells the score, shields and removals itself, so the world posts none of them and notes
// the identifiers removed; only a silent scope keeps the sounds back as well.
TEST_F(MessagesTest, EchoesHeldOrSilent_WorldPostsOnlyTheSoundsItMayAndNotesRemovals)
{
    struct echoCase
    {
        const char* name;
        bool scoped;
        WorldEchoes::Sounds sounds;
        std::vector<int16> soundsPlayed;
        size_t applicationMessages;
    };
    const std::vector<int16> all = {gsRockExplosion, gsShipImpact};
    const echoCase cases[] = {
        {"no scope", false, WorldEchoes::Sounds::kPlay, all, 3},
        {"held", true, WorldEchoes::Sounds::kPlay, all, 0},
        {"silent", true, WorldEchoes::Sounds::kSilent, {}, 0},
    };
    for (const echoCase& c : cases) {
        SCOPED_TRACE(c.name);
        delete arena;
        startGame();
        rock* target = inPlay(new rock(2, &live), 10, 0);
        projectile* shot = inPlay(new projectile(1, &live), 7.5f, 1);
        rock* boulder = inPlay(new rock(1, &live), -3.4f, 0.1f);
        std::vector<int16> gone = {shot->iI16GoId, target->iI16GoId};
        std::optional<WorldEchoes> echoes;
        if (c.scoped)
            echoes.emplace(c.sounds);
        shot->collisionCheck(*target);
        boulder->collisionCheck(*player);
        arena->flushObjects();
        if (c.scoped) {
            EXPECT_EQ(echoes->removed(), gone);
            echoes.reset();
        }
        recorded.settle();
        EXPECT_EQ(recorded.soundsPlayed(), c.soundsPlayed);
        // The score, the removals and the shields.
        EXPECT_EQ(recorded.application().size(), c.applicationMessages);
        EXPECT_EQ(arena->iGlfScore, 2);
    }
}

} // namespace
