#include "ArenaBuilder.h"

#include "app/GameOverWatch.h"
#include "platform/app/Message.h"
#include "protocol/MessageCodes.h"
#include "world/NewGame.h"
#include "world/projectile.h"
#include "world/ringMaster.h"
#include "world/ship.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// One game's live arena as the driver advances it, and the reports the application gets of
// it: snapshots, scores and removals.
class PlayedGame
{
public:
    // Identifiers go on from lastId, as the application starts each game after the last.
    explicit PlayedGame(int16 lastId = 0)
        : mArena(newGame(&mHandle, lastId)), mShip(static_cast<ship*>(mArena->iGoInput))
    {
    }

    int16 shipId() const { return mShip->iI16GoId; }
    std::unique_ptr<ringMaster> snapshot() const { return std::make_unique<ringMaster>(*mArena); }

    void fireShot()
    {
        mShots.push_back(putInPlay(*mArena, new projectile(1, &mHandle), GLvector(5, 0, 0)));
    }
    void shotsGone()
    {
        // The deletions are flushed before the next snapshot is copied, so that no shot is left in
        // it.
        for (projectile* shot : mShots)
            mArena->deleteObject(shot);
        mArena->flushObjects();
        mShots.clear();
    }
    void score(float total) { mArena->iGlfScore = total; }
    // The ship leaves the arena, as it does when it bursts; the removal report is returned.
    BMessage burst()
    {
        // Another identifier, 999, stands before the ship's, so the watch has to look through the
        // whole list. The ship's own is read before the deletion, as mShip is null afterwards.
        BMessage removed(kMsgObjectsRemoved);
        removed.AddInt16("Object IDs", 999);
        removed.AddInt16("Object IDs", shipId());
        mArena->deleteObject(mShip);
        mArena->flushObjects();
        mShip = nullptr;
        return removed;
    }

private:
    ringMaster* mHandle = nullptr;
    std::unique_ptr<ringMaster> mArena;
    ship* mShip;
    std::vector<projectile*> mShots;
};

class GameOverWatchTest : public ::testing::Test
{
protected:
    // Whether this snapshot of the game tells the watch that the game is over.
    bool overWith(const PlayedGame& game) { return mWatch.snapshotArrived(*game.snapshot()); }

    GameOverWatch mWatch;
};

// The score is taken from the snapshot that ends the game: 30 while the shot flies, 45 once it is
// gone, so 45 counts.
TEST_F(GameOverWatchTest, ShipBurstWithShotsInFlight_OverOnceTheLastShotIsGone)
{
    PlayedGame game;
    mWatch.newGame(game.shipId());
    game.fireShot();
    EXPECT_FALSE(overWith(game));
    mWatch.objectsRemoved(game.burst());
    game.score(30);
    EXPECT_FALSE(overWith(game)) << "a shot still in flight may still score";
    game.score(45);
    game.shotsGone();
    EXPECT_TRUE(overWith(game));
    EXPECT_EQ(45, mWatch.score());
    EXPECT_FALSE(overWith(game)) << "a game is over only once";
    EXPECT_FALSE(mWatch.endNow());
}

// A watched recording's ship bursts as the game it shows did, which recorded its own score.
TEST_F(GameOverWatchTest, ReplayedShipBurst_NeitherSnapshotsNorEndNowReportAGameOver)
{
    for (bool shotsLeft : {false, true}) {
        SCOPED_TRACE(shotsLeft ? "ended while shots fly" : "its last shot gone");
        PlayedGame game;
        mWatch.newReplay(game.shipId());
        game.fireShot();
        EXPECT_FALSE(overWith(game));
        mWatch.objectsRemoved(game.burst());
        game.score(30);
        if (!shotsLeft)
            game.shotsGone();
        EXPECT_FALSE(overWith(game));
        EXPECT_FALSE(mWatch.endNow());
        EXPECT_FALSE(overWith(game));
    }
}

TEST_F(GameOverWatchTest, ShipStillFlying_NeitherSnapshotsNorNewGameEndIt)
{
    PlayedGame game;
    mWatch.newGame(game.shipId());
    EXPECT_FALSE(overWith(game));
    BMessage others(kMsgObjectsRemoved);
    // One more than the ship's identifier, so the report is sure to be about something else.
    others.AddInt16("Object IDs", static_cast<int16>(game.shipId() + 1));
    mWatch.objectsRemoved(others);
    EXPECT_FALSE(overWith(game));
    EXPECT_FALSE(mWatch.endNow());
}

TEST_F(GameOverWatchTest, EndNowAfterTheBurst_EndsTheGameOnceWithTheLastScore)
{
    PlayedGame game;
    mWatch.newGame(game.shipId());
    game.fireShot();
    EXPECT_FALSE(overWith(game));
    mWatch.objectsRemoved(game.burst());
    EXPECT_FALSE(overWith(game));
    // The lower report that comes second must not replace the higher one: 12, then 5, leaves 12.
    mWatch.scoreReported(12);
    mWatch.scoreReported(5);
    EXPECT_TRUE(mWatch.endNow());
    EXPECT_EQ(12, mWatch.score());
    EXPECT_FALSE(mWatch.endNow());
    game.shotsGone();
    EXPECT_FALSE(overWith(game));
}

TEST_F(GameOverWatchTest, ReplacedGamesReports_BeforeTheNewShipIsSeen_CountForNothing)
{
    PlayedGame old;
    PlayedGame current(old.shipId());
    mWatch.newGame(old.shipId());
    EXPECT_FALSE(overWith(old));
    mWatch.newGame(current.shipId());

    // The driver has not switched yet: the old game scores, and its ship bursts.
    mWatch.scoreReported(500);
    old.score(500);
    EXPECT_FALSE(overWith(old));
    mWatch.objectsRemoved(old.burst());
    EXPECT_FALSE(overWith(old));
    EXPECT_FALSE(mWatch.endNow());

    EXPECT_FALSE(overWith(current));
    EXPECT_EQ(0, mWatch.score());
    mWatch.objectsRemoved(current.burst());
    EXPECT_TRUE(overWith(current));
    EXPECT_EQ(0, mWatch.score());
}

// Without newGame() the watch has no ship to wait for, so even a burst and an arena without shots
// mean nothing.
TEST_F(GameOverWatchTest, NoGameYet_NothingEndsIt)
{
    PlayedGame game;
    mWatch.objectsRemoved(game.burst());
    EXPECT_FALSE(overWith(game));
    EXPECT_FALSE(mWatch.endNow());
}

} // namespace

// In a round played together a game's record is its own player's: their share of the score,
// over once their ship has burst and their last shot is gone, whatever the others' shots do.
TEST_F(GameOverWatchTest, TogetherRound_TheOwnPlayersScoreAndShotsAlone)
{
    ringMaster* handle = nullptr;
    std::unique_ptr<ringMaster> arena(newTogetherArena(&handle, 0, 2, 1));
    handle = arena.get();
    ship* own = arena->playerShip(1);
    mWatch.newGame(own->iI16GoId, 1);
    auto shotOf = [&](int32 player) {
        projectile* shot = putInPlay(*arena, new projectile(1, &handle), GLvector(5, 0, 0));
        shot->iIShooter = player;
        return shot;
    };
    projectile* others = shotOf(0);
    projectile* mine = shotOf(1);
    arena->iGlfPlayerScore[0] = 40;
    arena->iGlfPlayerScore[1] = 15;
    arena->iGlfScore = 55;
    EXPECT_FALSE(mWatch.snapshotArrived(ringMaster(*arena)));

    BMessage removed(kMsgObjectsRemoved);
    removed.AddInt16("Object IDs", own->iI16GoId);
    arena->deleteObject(own);
    arena->flushObjects();
    mWatch.objectsRemoved(removed);
    EXPECT_FALSE(mWatch.snapshotArrived(ringMaster(*arena))) << "the own shot may still score";
    arena->deleteObject(mine);
    arena->flushObjects();
    EXPECT_TRUE(mWatch.snapshotArrived(ringMaster(*arena)))
        << "the other player's shot scores for them alone";
    EXPECT_EQ(mWatch.score(), 15);
    EXPECT_TRUE(arena->iBlObjects.HasItem(others));
}

// A round that parts from the others' ends with the ship still in play: its record is kept.
TEST_F(GameOverWatchTest, RoundEndedWithTheShipInPlay_EndsOnceWithTheOwnScore)
{
    ringMaster* handle = nullptr;
    std::unique_ptr<ringMaster> arena(newTogetherArena(&handle, 0, 2, 0));
    handle = arena.get();
    EXPECT_FALSE(mWatch.endRound()) << "no game yet";
    mWatch.newGame(arena->playerShip(0)->iI16GoId, 0);
    EXPECT_FALSE(mWatch.endRound()) << "its ship not seen yet: reports may be of another game";
    arena->iGlfPlayerScore[0] = 7;
    mWatch.snapshotArrived(ringMaster(*arena));
    EXPECT_TRUE(mWatch.endRound());
    EXPECT_EQ(mWatch.score(), 7);
    EXPECT_FALSE(mWatch.endRound());
    EXPECT_FALSE(mWatch.endNow());
}
