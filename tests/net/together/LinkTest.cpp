// Together links on loopback: players join a host, are numbered, play a round whose
// commands and digests reach every other player, and are told who pauses, who asks for a
// new round, who is turned away and why, and who leaves.
#include "LinkPump.h"

#include "net/together/DatagramSocket.h"
#include "net/together/TogetherLimits.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace togetherLimits;

namespace {

const char* const kNames[] = {"Ann", "Bea", "Cy", "Dee"};

std::string hostAddress(LinkPump& pump)
{
    return "127.0.0.1:" + std::to_string(pump[0].link->port());
}

TEST(TogetherLink, TwoAndFourPlayers_JoinAndPlayARound_EachGetsEveryOthersCommandsAndDigests)
{
    for (int players : {2, 4}) {
        SCOPED_TRACE(players);
        LinkPump pump;
        HostConfig config;
        config.startTime = 123456789;
        config.idCounter = 44;
        ASSERT_EQ(pump.host(kNames[0], config).InitCheck(), B_OK);
        for (int i = 1; i < players; i++)
            pump.join(kNames[i]);
        ASSERT_TRUE(pump.untilAllJoined());

        // Numbered 1 up, each welcomed with the host's first round, and every game lists
        // the same players.
        std::set<int32> numbers;
        for (int i = 1; i < players; i++) {
            const LinkEvent* welcome = findEvent(pump[i], LinkEventKind::kWelcomed);
            ASSERT_NE(welcome, nullptr);
            EXPECT_EQ(welcome->startTime, 123456789);
            EXPECT_EQ(welcome->idCounter, 44);
            numbers.insert(pump[i].link->player());
        }
        EXPECT_EQ(numbers.size(), static_cast<size_t>(players - 1));
        EXPECT_EQ(*numbers.begin(), 1);
        EXPECT_EQ(*numbers.rbegin(), players - 1);
        ASSERT_TRUE(pump.until([&] {
            for (int i = 1; i < players; i++) {
                if (pump[i].link->players() != pump[0].link->players())
                    return false;
            }
            return true;
        }));
        for (int i = 0; i < players; i++)
            EXPECT_EQ(pump[0].link->players()[static_cast<size_t>(i)].player, i);

        ASSERT_TRUE(pump.startRound());
        const LinkEvent* started = findEvent(pump[1], LinkEventKind::kRoundStarted);
        EXPECT_EQ(started->round, 1);
        EXPECT_EQ(started->startTime, 5000);
        EXPECT_EQ(started->idCounter, 17);

        // Past the second digest, from every player at every other.
        const int32 enough = 2 * kDigestEvery + 5;
        ASSERT_TRUE(pump.until(
            [&] {
                for (int at = 0; at < players; at++) {
                    for (int from = 0; from < players; from++) {
                        const int32 sender = pump[from].link->player();
                        if (at != from && newestTickFrom(pump[at], sender) < enough)
                            return false;
                    }
                }
                return true;
            },
            [&] { pump.sendScriptedTicks(); }));

        for (int at = 0; at < players; at++) {
            SCOPED_TRACE(kNames[at]);
            EXPECT_TRUE(ticksAsScripted(pump[at]));
            for (int from = 0; from < players; from++) {
                const int32 sender = pump[from].link->player();
                if (at == from) {
                    EXPECT_EQ(countEvents(pump[at], LinkEventKind::kTicks, sender), 0u);
                    continue;
                }
                // Each digest once, as its sender took it.
                std::set<int32> digestTicks;
                for (const LinkEvent& event : pump[at].events) {
                    if (event.kind != LinkEventKind::kDigest || event.player != sender)
                        continue;
                    EXPECT_TRUE(digestTicks.insert(event.tick).second) << event.tick;
                    EXPECT_EQ(event.digest, scriptedDigest(sender, event.tick));
                }
                EXPECT_TRUE(digestTicks.count(kDigestEvery) == 1 &&
                            digestTicks.count(2 * kDigestEvery) == 1);
            }
            const LinkCounts counts = pump[at].link->counts();
            EXPECT_EQ(counts.strangerDatagrams, 0);
            EXPECT_EQ(counts.refusedMessages, 0);
            EXPECT_EQ(counts.refusedPeers, 0);
        }
    }
}

TEST(TogetherLink, JoinerTurnedAway_BothSidesSayWhy)
{
    // "@" stands for the host's address.
    const struct
    {
        const char* what;
        LinkVersions versions;
        int joinersBefore;
        bool taking;
        const char* joinerIsTold;
        const char* hostIsTold;
    } cases[] = {
        {"another program version",
         {"1.2", 7},
         0,
         true,
         "Another version: the host has 1.1 (world 7), this game 1.2 (world 7)",
         "Dee has another version: 1.2 (world 7), this game 1.1 (world 7)"},
        {"another world version",
         {"1.1", 8},
         1,
         true,
         "Another version: the host has 1.1 (world 7), this game 1.1 (world 8)",
         "Dee has another version: 1.1 (world 8), this game 1.1 (world 7)"},
        {"a full game", kTestVersions, 3, true, "The game at @ is full",
         "Dee could not join: the game is full"},
        {"a host that takes no players now", kTestVersions, 0, false,
         "The game at @ takes no players now",
         "Dee could not join: this game takes no players now"},
    };
    for (const auto& refusal : cases) {
        SCOPED_TRACE(refusal.what);
        LinkPump pump;
        pump.host("Ann");
        for (int i = 0; i < refusal.joinersBefore; i++)
            pump.join(kNames[1 + i % 3]);
        ASSERT_TRUE(pump.untilAllJoined());
        pump[0].link->setTakingPlayers(refusal.taking);
        const size_t dee = pump.join("Dee", refusal.versions);
        ASSERT_TRUE(pump.until([&] { return !pump[dee].link->isOpen(); }));

        std::string joinerIsTold = refusal.joinerIsTold;
        if (joinerIsTold.find('@') != std::string::npos)
            joinerIsTold.replace(joinerIsTold.find('@'), 1, hostAddress(pump));
        const LinkEvent* told = findEvent(pump[dee], LinkEventKind::kRefused);
        ASSERT_NE(told, nullptr);
        EXPECT_EQ(told->text, joinerIsTold);
        EXPECT_EQ(countEvents(pump[dee], LinkEventKind::kWelcomed), 0u);
        EXPECT_FALSE(pump[dee].link->joined());

        ASSERT_TRUE(
            pump.until([&] { return findEvent(pump[0], LinkEventKind::kRefused) != nullptr; }));
        const LinkEvent* hostTold = findEvent(pump[0], LinkEventKind::kRefused);
        EXPECT_EQ(hostTold->name, "Dee");
        EXPECT_EQ(hostTold->text, refusal.hostIsTold);
        EXPECT_EQ(pump[0].link->players().size(), static_cast<size_t>(1 + refusal.joinersBefore));
        EXPECT_EQ(countEvents(pump[0], LinkEventKind::kJoined),
                  static_cast<size_t>(refusal.joinersBefore));
    }
}

TEST(TogetherLink, JoinWhereNoGameListens_ToldNoGameAnswers)
{
    // A port that was free a moment ago, with nothing on it now.
    uint16 port;
    {
        DatagramSocket socket(BNetAddress("127.0.0.1", 0), false, false);
        ASSERT_EQ(socket.InitCheck(), B_OK);
        port = socket.port();
    }
    JoinConfig config;
    config.port = port;
    config.name = "Bea";
    config.versions = kTestVersions;
    LinkUnderTest joiner{std::make_unique<TogetherLink>(config), {}, 0};
    ASSERT_EQ(joiner.link->InitCheck(), B_OK);
    LinkPump pump;
    ASSERT_TRUE(pump.until([&] {
        joiner.link->service(0, joiner.events);
        return !joiner.link->isOpen();
    }));
    const LinkEvent* told = findEvent(joiner, LinkEventKind::kRefused);
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->text, "No game answers at 127.0.0.1:" + std::to_string(port));
}

TEST(TogetherLink, PlayerSilentWithoutGoodbye_ReportedLeftByNameAndTheOthersGoOn)
{
    LinkPump pump;
    pump.host("Ann");
    const size_t bea = pump.join("Bea");
    const size_t cy = pump.join("Cy");
    ASSERT_TRUE(pump.untilAllJoined());
    ASSERT_TRUE(pump.startRound());
    const int32 beaPlayer = pump[bea].link->player();
    const int32 cyPlayer = pump[cy].link->player();
    ASSERT_TRUE(pump.until([&] { return newestTickFrom(pump[0], beaPlayer) >= 5; },
                           [&] { pump.sendScriptedTicks(); }));

    // Gone as a crash leaves it: no goodbye, the socket closed.
    pump[bea].link.reset();
    ASSERT_TRUE(pump.until(
        [&] {
            return findEvent(pump[0], LinkEventKind::kLeft, beaPlayer) != nullptr &&
                   findEvent(pump[cy], LinkEventKind::kLeft, beaPlayer) != nullptr;
        },
        [&] { pump.sendScriptedTicks(); }));
    for (size_t told : {size_t(0), cy}) {
        const LinkEvent* left = findEvent(pump[told], LinkEventKind::kLeft, beaPlayer);
        EXPECT_EQ(left->name, "Bea");
        EXPECT_EQ(left->text, "Bea left");
        EXPECT_EQ(pump[told].link->players().size(), 2u);
    }

    const int32 cyBefore = newestTickFrom(pump[0], cyPlayer);
    const int32 annBefore = newestTickFrom(pump[cy], kHostPlayer);
    EXPECT_TRUE(pump.until(
        [&] {
            return newestTickFrom(pump[0], cyPlayer) > cyBefore + kTicksPerDatagram &&
                   newestTickFrom(pump[cy], kHostPlayer) > annBefore + kTicksPerDatagram;
        },
        [&] { pump.sendScriptedTicks(); }));
    EXPECT_TRUE(ticksAsScripted(pump[0]) && ticksAsScripted(pump[cy]));
}

TEST(TogetherLink, Goodbyes_AJoinerThenTheHost_EveryOtherPlayerToldWhoLeft)
{
    LinkPump pump;
    pump.host("Ann");
    const size_t bea = pump.join("Bea");
    const size_t cy = pump.join("Cy");
    ASSERT_TRUE(pump.untilAllJoined());
    const int32 beaPlayer = pump[bea].link->player();

    pump[bea].link->leave();
    EXPECT_FALSE(pump[bea].link->isOpen());
    ASSERT_TRUE(pump.until([&] {
        return findEvent(pump[0], LinkEventKind::kLeft, beaPlayer) != nullptr &&
               findEvent(pump[cy], LinkEventKind::kLeft, beaPlayer) != nullptr;
    }));
    EXPECT_EQ(countEvents(pump[0], LinkEventKind::kLeft), 1u);
    EXPECT_EQ(findEvent(pump[cy], LinkEventKind::kLeft, beaPlayer)->text, "Bea left");

    pump[0].link->leave();
    ASSERT_TRUE(pump.until([&] { return !pump[cy].link->isOpen(); }));
    const LinkEvent* hostLeft = findEvent(pump[cy], LinkEventKind::kLeft, kHostPlayer);
    ASSERT_NE(hostLeft, nullptr);
    EXPECT_EQ(hostLeft->text, "Ann left");
    EXPECT_EQ(countEvents(pump[cy], LinkEventKind::kLeft), 2u);
}

TEST(TogetherLink, PauseAndNewRoundAsked_ReachTheOthersInTheSendersName)
{
    LinkPump pump;
    pump.host("Ann");
    const size_t bea = pump.join("Bea");
    const size_t cy = pump.join("Cy");
    ASSERT_TRUE(pump.untilAllJoined());
    const int32 beaPlayer = pump[bea].link->player();
    const int32 cyPlayer = pump[cy].link->player();

    ASSERT_EQ(pump[bea].link->setPaused(true), B_OK);
    ASSERT_TRUE(pump.until([&] {
        return findEvent(pump[0], LinkEventKind::kPaused) != nullptr &&
               findEvent(pump[cy], LinkEventKind::kPaused) != nullptr;
    }));
    for (size_t told : {size_t(0), cy}) {
        const LinkEvent* paused = findEvent(pump[told], LinkEventKind::kPaused);
        EXPECT_EQ(paused->player, beaPlayer);
        EXPECT_EQ(paused->name, "Bea");
        EXPECT_TRUE(paused->paused);
    }
    EXPECT_EQ(countEvents(pump[bea], LinkEventKind::kPaused), 0u);

    ASSERT_EQ(pump[0].link->setPaused(false), B_OK);
    ASSERT_TRUE(pump.until([&] {
        return findEvent(pump[bea], LinkEventKind::kPaused, kHostPlayer) != nullptr &&
               findEvent(pump[cy], LinkEventKind::kPaused, kHostPlayer) != nullptr;
    }));
    EXPECT_FALSE(findEvent(pump[cy], LinkEventKind::kPaused, kHostPlayer)->paused);
    EXPECT_EQ(findEvent(pump[cy], LinkEventKind::kPaused, kHostPlayer)->name, "Ann");

    ASSERT_EQ(pump[cy].link->requestNewRound(), B_OK);
    ASSERT_TRUE(
        pump.until([&] { return findEvent(pump[0], LinkEventKind::kNewRoundAsked) != nullptr; }));
    EXPECT_EQ(findEvent(pump[0], LinkEventKind::kNewRoundAsked)->player, cyPlayer);
    EXPECT_EQ(findEvent(pump[0], LinkEventKind::kNewRoundAsked)->name, "Cy");

    // Only the host starts rounds; the host asks nobody.
    EXPECT_EQ(pump[bea].link->startRound(2, 0, 0), B_NOT_ALLOWED);
    EXPECT_EQ(pump[0].link->requestNewRound(), B_NOT_ALLOWED);
}

} // namespace
