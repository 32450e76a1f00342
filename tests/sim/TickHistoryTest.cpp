// The driver's restorable copies of its last ticks: going back to any of them and stepping
// again with the same commands makes the same world to the bit, clock, generator and
// identifiers included; a tick no copy is held of is refused and changes nothing.
#include "ScriptedPilot.h"

#include "sim/TickHistory.h"
#include "world/NewGame.h"
#include "world/WorldDigest.h"
#include "world/ringMaster.h"
#include "world/ship.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

const bigtime_t kFirstTick = 5000000;
const bigtime_t kPeriod = 33333;

// A hunter's game stepped tick by tick with a copy kept before each tick, as the driver of
// a round played together keeps them. The hunter's commands follow from the world alone,
// so a tick stepped again gets the same ones.
class HistoryGame
{
public:
    HistoryGame() : iArena(newGameArena(&iLive, 0)) { iLive = iArena.get(); }

    void step(int32 tick)
    {
        history.keep(tick, *iLive);
        iLive->iWsSources.iWcClock.beginTick(kFirstTick + tick * kPeriod);
        if (iLive->iGoInput != nullptr) {
            ActingWorld acting(iLive->iWsSources);
            auto* pilot = static_cast<ship*>(iLive->iGoInput);
            iPilot.poll(*iLive, *pilot, *pilot);
        }
        iLive->collideObjects();
        iLive->moveObjects();
    }
    ringMaster& arena() { return *iLive; }

    TickHistory history;

private:
    ringMaster* iLive = nullptr;
    std::unique_ptr<ringMaster> iArena;
    HunterPilot iPilot;
};

} // namespace

TEST(TickHistory, BackToAHeldTick_SteppedAgain_SameWorldAtEveryTick)
{
    const int32 kTicks = 300;
    HistoryGame game;
    std::map<int32, uint64> digests; // after tick
    for (int32 tick = 0; tick < kTicks; tick++) {
        game.step(tick);
        digests[tick] = worldDigest(game.arena());
    }
    ASSERT_GT(game.arena().iGlfScore, 0) << "the hunter broke rocks meanwhile";
    EXPECT_EQ(game.history.newest(), kTicks - 1);
    EXPECT_EQ(game.history.oldest(), kTicks - TickHistory::kDepth);

    for (int32 back : {kTicks - 1, kTicks - 8, kTicks - TickHistory::kDepth}) {
        SCOPED_TRACE("back to tick " + std::to_string(back));
        ASSERT_TRUE(game.history.restore(back, game.arena()));
        EXPECT_EQ(worldDigest(game.arena()), digests[back - 1]);
        for (int32 tick = back; tick < kTicks; tick++) {
            game.step(tick);
            ASSERT_EQ(worldDigest(game.arena()), digests[tick]) << "after tick " << tick;
        }
    }
}

TEST(TickHistory, RestoredCopy_BringsBackClockGeneratorAndIdentifiers)
{
    HistoryGame game;
    for (int32 tick = 0; tick < 40; tick++)
        game.step(tick);
    ringMaster before(game.arena());
    game.history.keep(40, game.arena());
    for (int32 tick = 40; tick < 45; tick++)
        game.step(tick);
    game.arena().iWsSources.iWrRandom.next();

    ASSERT_TRUE(game.history.restore(40, game.arena()));
    WorldSources& restored = game.arena().iWsSources;
    EXPECT_EQ(restored.iWcClock.tickStart(), before.iWsSources.iWcClock.tickStart());
    EXPECT_EQ(restored.iWiIds.last(), before.iWsSources.iWiIds.last());
    for (int draw = 0; draw < 5; draw++)
        EXPECT_EQ(restored.iWrRandom.next(), before.iWsSources.iWrRandom.next());
    EXPECT_EQ(game.arena().iILevel, before.iILevel);
    EXPECT_EQ(game.arena().iGlfScore, before.iGlfScore);
    EXPECT_EQ(game.arena().iGoInput != nullptr, before.iGoInput != nullptr);
}

TEST(TickHistory, TickNotHeld_RefusedAndTheArenaUntouched)
{
    HistoryGame game;
    for (int32 tick = 0; tick < 40; tick++)
        game.step(tick);
    // Going back to 30 and keeping it again: the copies of 31 to 39 are of a past that is
    // being stepped again.
    ASSERT_TRUE(game.history.restore(30, game.arena()));
    game.history.keep(30, game.arena());
    uint64 now = worldDigest(game.arena());
    for (int32 tick : {-1, 14, 40 - TickHistory::kDepth - 1, 31, 39, 40, 1000}) {
        SCOPED_TRACE("tick " + std::to_string(tick));
        EXPECT_FALSE(game.history.holds(tick));
        EXPECT_FALSE(game.history.restore(tick, game.arena()));
        EXPECT_EQ(worldDigest(game.arena()), now);
    }
    EXPECT_TRUE(game.history.holds(30));
    EXPECT_EQ(game.history.oldest(), 40 - TickHistory::kDepth);
    EXPECT_EQ(game.history.newest(), 30);
}
