// The lock-step of a round played together, with no network: what each tick is stepped
// with, what is predicted, when the game goes back and when it waits, which arrivals it
// refuses, and how the worlds' digests are compared.
#include "net/LockStep.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Steps the lock-step as the driver does through tick `to` - 1: the local commands read at
// each tick, then every player's commands for it. Answers what each tick was stepped with.
std::vector<std::vector<std::string>> stepThrough(LockStep& lock, int32 from, int32 to,
                                                  const std::string& local = "")
{
    std::vector<std::vector<std::string>> used;
    for (int32 tick = from; tick < to; tick++) {
        lock.localCommands(tick, local);
        std::vector<std::string> commands;
        lock.commandsFor(tick, commands);
        used.push_back(commands);
    }
    return used;
}

std::string stepped(LockStep& lock, int32 tick, int32 player)
{
    std::vector<std::string> commands;
    lock.commandsFor(tick, commands);
    return commands[static_cast<size_t>(player)];
}

} // namespace

// The local player's commands act the delay after the tick they were read at; before the
// delay every player's tick is empty and known.
TEST(LockStep, LocalCommands_ActAfterTheInputDelay)
{
    struct delayCase
    {
        int32 asked;
        int32 delay;
    };
    for (const delayCase& c :
         {delayCase{0, 0}, delayCase{1, 1}, delayCase{2, 2}, delayCase{5, 2}, delayCase{-1, 0}}) {
        SCOPED_TRACE("delay asked " + std::to_string(c.asked));
        LockStep lock(2, 0, c.asked);
        EXPECT_EQ(lock.inputDelay(), c.delay);
        EXPECT_EQ(lock.heardThrough(1), c.delay - 1);
        std::vector<std::vector<std::string>> used;
        for (int32 tick = 0; tick < 6; tick++) {
            lock.localCommands(tick, std::string(1, static_cast<char>('a' + tick)));
            used.push_back({stepped(lock, tick, 0)});
        }
        for (int32 tick = 0; tick < 6; tick++) {
            std::string expected =
                tick < c.delay ? "" : std::string(1, static_cast<char>('a' + tick - c.delay));
            EXPECT_EQ(used[static_cast<size_t>(tick)][0], expected) << "tick " << tick;
        }
        std::string own;
        ASSERT_TRUE(lock.ownCommands(5 + c.delay, &own));
        EXPECT_EQ(own, "f");
        EXPECT_EQ(lock.ownNewest(), 5 + c.delay);
        EXPECT_FALSE(lock.ownCommands(6 + c.delay, &own));
    }
}

// Another player's missing commands are the last ones seen before the tick; once they
// arrive, only those that differ from what a stepped tick used send the game back, to the
// earliest such tick, and asking forgets it.
TEST(LockStep, LateCommands_PredictedAsTheLastSeen_DifferentOnesSendTheGameBack)
{
    LockStep lock(3, 0, 2);
    EXPECT_EQ(lock.arrived(1, 2, "F"), LockStep::Arrival::kTaken);
    EXPECT_EQ(lock.arrived(2, 2, "4"), LockStep::Arrival::kTaken);
    std::vector<std::vector<std::string>> used = stepThrough(lock, 0, 10);
    EXPECT_EQ(used[2], (std::vector<std::string>{"", "F", "4"}));
    EXPECT_EQ(used[9], (std::vector<std::string>{"", "F", "4"})) << "held keys stay held";
    EXPECT_EQ(lock.takeRollback(), -1);

    struct arrivalCase
    {
        const char* name;
        int32 player;
        int32 tick;
        const char* commands;
        int32 backTo; // after this arrival and those before it; -1: none
    };
    const arrivalCase arrivals[] = {
        {"as predicted", 1, 3, "F", -1},
        {"a later tick that differs", 1, 7, "", 7},
        {"an earlier one that differs, of another player", 2, 5, "45", 5},
        {"the one between, as predicted", 1, 4, "F", 5},
        {"a tick not stepped yet", 1, 12, "W", 5},
    };
    for (const arrivalCase& a : arrivals) {
        SCOPED_TRACE(a.name);
        EXPECT_EQ(lock.arrived(a.player, a.tick, a.commands), LockStep::Arrival::kTaken);
    }
    EXPECT_EQ(lock.takeRollback(), 5);
    EXPECT_EQ(lock.takeRollback(), -1);
    // Stepped again from 5: player 1's 5 and 6 predicted from its 4, 7 and 8 as arrived and
    // predicted from 7; player 2's from its 5.
    used = stepThrough(lock, 5, 10);
    EXPECT_EQ(used[0], (std::vector<std::string>{"", "F", "45"}));
    EXPECT_EQ(used[2], (std::vector<std::string>{"", "", "45"}));
    EXPECT_EQ(used[4], (std::vector<std::string>{"", "", "45"}));
    EXPECT_EQ(lock.heardThrough(1), 4);
    EXPECT_EQ(lock.heardThrough(2), 2);
    EXPECT_EQ(lock.agreedThrough(), 2);
    std::vector<std::string> agreed;
    ASSERT_TRUE(lock.agreedCommands(2, &agreed));
    EXPECT_EQ(agreed, (std::vector<std::string>{"", "F", "4"}));
    EXPECT_FALSE(lock.agreedCommands(3, &agreed)) << "player 2's tick 3 is not known";
}

// A player whose commands are missing further back than a rollback reaches makes the game
// wait, the one furthest behind first; what arrives lets it go on.
TEST(LockStep, PlayerFurtherBehindThanTheHistory_GameWaitsForThem)
{
    LockStep lock(3, 1, 2);
    const int32 reach = LockStep::kMostBehind;
    // Ticks 0 and 1 are known for all: tick reach + 1 is the last the game may step.
    stepThrough(lock, 0, reach + 2);
    EXPECT_EQ(lock.waitingFor(reach + 1), -1);
    EXPECT_EQ(lock.waitingFor(reach + 2), 0);
    lock.arrived(0, 2, "");
    lock.arrived(0, 3, "");
    EXPECT_EQ(lock.waitingFor(reach + 2), 2) << "player 2 is now the one furthest behind";
    EXPECT_EQ(lock.waitingFor(reach + 3), 2);
    lock.arrived(2, 2, "F");
    lock.arrived(2, 3, "F");
    EXPECT_EQ(lock.waitingFor(reach + 3), -1);
    EXPECT_EQ(lock.waitingFor(reach + 4), 0);
    EXPECT_EQ(lock.takeRollback(), 2) << "player 2's fire was predicted as nothing";
}

// What the link hands in from outside: anything not of this round is refused and changes
// nothing; a resend of a known tick is known, even when it says something else.
TEST(LockStep, ArrivalsNotOfThisRound_RefusedAndResendsKeptAsFirstHeard)
{
    LockStep lock(2, 0, 2);
    stepThrough(lock, 0, 8);
    ASSERT_EQ(lock.arrived(1, 5, "F"), LockStep::Arrival::kTaken);
    ASSERT_EQ(lock.takeRollback(), 5);

    struct badCase
    {
        const char* name;
        int32 player;
        int32 tick;
        std::string commands;
        LockStep::Arrival answer;
    };
    const badCase cases[] = {
        {"no such player", 2, 6, "F", LockStep::Arrival::kRefused},
        {"a negative player", -1, 6, "F", LockStep::Arrival::kRefused},
        {"the local player's own", 0, 9, "F", LockStep::Arrival::kRefused},
        {"a negative tick", 1, -3, "", LockStep::Arrival::kRefused},
        {"too far ahead", 1, 8 + LockStep::kMostAhead, "", LockStep::Arrival::kRefused},
        {"too long", 1, 6, std::string(LockStep::kMostCommandBytes + 1, 'F'),
         LockStep::Arrival::kRefused},
        {"commands before the delay", 1, 1, "F", LockStep::Arrival::kRefused},
        {"the empty tick before the delay", 1, 1, "", LockStep::Arrival::kKnown},
        {"a resend that differs", 1, 5, "W", LockStep::Arrival::kKnown},
        {"a resend", 1, 5, "F", LockStep::Arrival::kKnown},
    };
    for (const badCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lock.arrived(c.player, c.tick, c.commands), c.answer);
    }
    EXPECT_EQ(lock.takeRollback(), -1);
    EXPECT_EQ(lock.heardThrough(1), 1);
    EXPECT_EQ(stepped(lock, 5, 1), "F");
    EXPECT_EQ(lock.arrived(1, 6 + LockStep::kMostAhead, ""), LockStep::Arrival::kTaken)
        << "the furthest tick ahead that is taken";
}

// Each game's digest after every 30 ticks counts once every player's commands for those
// ticks are known and stepped; another player's that differs tells where the worlds
// parted, the earliest such count when several do.
TEST(LockStep, Digests_ComparedOnceKnownForEveryone_DifferentOneTellsWhereTheWorldsParted)
{
    const int32 every = TogetherCommands::kDigestEvery;
    LockStep lock(2, 0, 2);
    for (int32 tick = 2; tick < 2 * every - 1; tick++)
        lock.arrived(1, tick, "");
    stepThrough(lock, 0, 2 * every + 10);
    lock.digestAfter(every, 111);
    uint64 own = 0;
    ASSERT_TRUE(lock.ownDigest(every, &own));
    EXPECT_EQ(own, 111u);
    lock.digestAfter(2 * every, 222);
    EXPECT_FALSE(lock.ownDigest(2 * every, &own)) << "player 1's last tick is not known yet";

    EXPECT_EQ(lock.digestArrived(1, every, 111), LockStep::Arrival::kTaken);
    EXPECT_EQ(lock.digestArrived(1, 2 * every, 999), LockStep::Arrival::kTaken);
    EXPECT_EQ(lock.partedAt(), -1) << "compared only once this game's own is known";

    // Player 1's last tick arrives other than predicted: the game goes back, and the digest
    // of the world that will be no more is dropped, then stepped again.
    lock.arrived(1, 2 * every - 1, "F");
    EXPECT_EQ(lock.takeRollback(), 2 * every - 1);
    EXPECT_FALSE(lock.ownDigest(2 * every, &own));
    lock.digestAfter(2 * every, 999);
    EXPECT_TRUE(lock.ownDigest(2 * every, &own));
    EXPECT_EQ(lock.partedAt(), -1);

    // Commands that arrive while the driver steps on to the next comparison: the digest it
    // gives is of a world that will be stepped again, and is no digest to send even once
    // the driver has taken the tick to go back to and has not got there again yet.
    for (int32 tick = 2 * every; tick < 3 * every - 1; tick++)
        lock.arrived(1, tick, "");
    stepThrough(lock, 2 * every + 10, 3 * every);
    lock.arrived(1, 3 * every - 1, "F");
    lock.digestAfter(3 * every, 777);
    EXPECT_EQ(lock.takeRollback(), 3 * every - 1);
    EXPECT_FALSE(lock.ownDigest(3 * every, &own)) << "the world of 777 is stepped again";
    lock.digestAfter(3 * every, 333);
    EXPECT_EQ(lock.digestArrived(1, 3 * every, 334), LockStep::Arrival::kTaken);
    EXPECT_EQ(lock.partedAt(), 3 * every);

    for (int32 ticks : {0, -every, every + 1, 4 * every + LockStep::kMostAhead}) {
        SCOPED_TRACE("a digest after " + std::to_string(ticks) + " ticks");
        EXPECT_EQ(lock.digestArrived(1, ticks, 1), LockStep::Arrival::kRefused);
    }
    EXPECT_EQ(lock.digestArrived(0, 3 * every, 1), LockStep::Arrival::kRefused);
}

// A player who left takes no more commands after the last tick heard from them: the game
// goes back if it stepped anything else after it, and waits for them no more.
TEST(LockStep, PlayerLeft_NoCommandsAfterTheirLastTickAndNoWaiting)
{
    LockStep lock(3, 0, 2);
    for (int32 tick = 2; tick < 10; tick++) {
        lock.arrived(1, tick, "F");
        lock.arrived(2, tick, "");
    }
    stepThrough(lock, 0, 20);
    EXPECT_EQ(lock.takeRollback(), -1);
    // Player 1 is said to have left after tick 14, but was heard only through 9.
    lock.playerLeft(1, 14);
    EXPECT_EQ(lock.takeRollback(), 10) << "ticks 10 to 19 were stepped with its fire";
    EXPECT_EQ(stepped(lock, 9, 1), "F");
    EXPECT_EQ(stepped(lock, 10, 1), "");
    EXPECT_EQ(lock.arrived(1, 15, "F"), LockStep::Arrival::kKnown);
    EXPECT_EQ(stepped(lock, 15, 1), "");
    EXPECT_EQ(lock.waitingFor(100), 2) << "only player 2 is waited for";
    EXPECT_EQ(lock.agreedThrough(), 9);
}
