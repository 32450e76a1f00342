// The sessions of games played together, over real UDP on loopback: each game's driver
// stands in a thread of the test's own, stepping its round as fast as the lock-step lets
// it, with keys held all the time; some joiners reach the host through a relay that loses
// datagrams as a network would. Every game of a round keeps the same world, whatever was
// lost, and a player who leaves leaves the others going on in one world.
#include "net/TogetherSession.h"
#include "net/LockStep.h"
#include "net/together/TogetherLimits.h"
#include "platform/kernel/OS.h"
#include "sim/TogetherCommands.h"
#include "sim/TogetherGame.h"
#include "world/NewGame.h"
#include "world/WorldVersion.h"
#include "world/ringMaster.h"

#include "Eventually.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;

namespace {

const LinkVersions kVersions{"test", kWorldVersion};
const char* const kNames[] = {"Ada", "Bob", "Cy", "Dee"};

// Everything a session has told, as its listener heard it on the session's thread.
class SessionRecord
{
public:
    void take(const SessionEvent& event)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mEvents.push_back(event);
        if (event.kind == SessionEvent::Kind::kDigest)
            mDigests[event.ticks] = event.digest;
    }
    // The first event of that kind, if any.
    bool find(SessionEvent::Kind kind, SessionEvent* found = nullptr) const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (const SessionEvent& event : mEvents) {
            if (event.kind == kind) {
                if (found != nullptr)
                    *found = event;
                return true;
            }
        }
        return false;
    }
    std::map<int32, uint64> digests() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mDigests;
    }

private:
    mutable std::mutex mMutex;
    std::vector<SessionEvent> mEvents;
    std::map<int32, uint64> mDigests;
};

// Carries the datagrams between one joiner and the host through a loopback port of its own,
// losing some in each direction; while silenced, all of the host's.
class LossyRelay
{
public:
    LossyRelay(uint16 hostPort, int lossPercent, uint32_t seed) : mLoss(lossPercent), mDraws(seed)
    {
        mFront = boundSocket();
        mBack = boundSocket();
        mHost.sin_family = AF_INET;
        mHost.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        mHost.sin_port = htons(hostPort);
        sockaddr_in own{};
        socklen_t length = sizeof own;
        getsockname(mFront, reinterpret_cast<sockaddr*>(&own), &length);
        mPort = ntohs(own.sin_port);
        mThread = std::thread([this] { run(); });
    }
    ~LossyRelay()
    {
        mStop = true;
        mThread.join();
        close(mFront);
        close(mBack);
    }

    uint16 port() const { return mPort; }
    std::atomic<bool> hostSilenced{false};

private:
    static int boundSocket()
    {
        int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        return fd;
    }

    void run()
    {
        pollfd both[2] = {{mFront, POLLIN, 0}, {mBack, POLLIN, 0}};
        char bytes[4096];
        while (!mStop) {
            if (poll(both, 2, 10) <= 0)
                continue;
            if (both[0].revents & POLLIN) {
                sockaddr_in from{};
                socklen_t length = sizeof from;
                ssize_t size = recvfrom(mFront, bytes, sizeof bytes, 0,
                                        reinterpret_cast<sockaddr*>(&from), &length);
                mJoiner = from;
                mKnowsJoiner = true;
                if (size > 0 && !lost())
                    sendto(mBack, bytes, static_cast<size_t>(size), 0,
                           reinterpret_cast<const sockaddr*>(&mHost), sizeof mHost);
            }
            if (both[1].revents & POLLIN) {
                ssize_t size = recv(mBack, bytes, sizeof bytes, 0);
                if (size > 0 && mKnowsJoiner && !hostSilenced && !lost())
                    sendto(mFront, bytes, static_cast<size_t>(size), 0,
                           reinterpret_cast<const sockaddr*>(&mJoiner), sizeof mJoiner);
            }
        }
    }

    bool lost() { return static_cast<int>(mDraws() % 100) < mLoss; }

    int mLoss;
    std::mt19937 mDraws;
    int mFront = -1;
    int mBack = -1;
    uint16 mPort = 0;
    sockaddr_in mHost{};
    sockaddr_in mJoiner{};
    bool mKnowsJoiner = false;
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

// Keys held all the time, changing now and then: no tick without commands, so that every
// tick a player is mispredicted or misses is a tick the worlds would part at.
std::string heldKeys(int32 player, int32 tick)
{
    static const char* const kHeld[] = {"F4", " F", "5F", "A9", "8 F", "6", "WF", "7D"};
    return kHeld[static_cast<size_t>((tick / 13 + player * 3) % 8)];
}

// One game's driver: steps the round the session began, as fast as its lock-step lets it,
// up to a tick, then goes on taking in what arrives late.
class RoundDriver
{
public:
    explicit RoundDriver(const SessionEvent& round)
        : mArena(newTogetherArena(&mLive, round.idCounter, static_cast<int32>(round.names.size()),
                                  round.localPlayer)),
          mCommands(round.commands), mPlayer(round.localPlayer)
    {
        mLive = mArena.get();
        mGame =
            std::make_unique<TogetherGame>(&mLive, *mCommands, round.localPlayer, round.startTime);
        mThread = std::thread([this] { run(); });
    }
    ~RoundDriver() { stop(); }

    void stop()
    {
        mStop = true;
        if (mThread.joinable())
            mThread.join();
    }

    std::atomic<int32> target{0};
    std::atomic<int32> now{0};
    std::atomic<int32> waitingFor{-1};

private:
    void run()
    {
        while (!mStop) {
            const int32 waited = mGame->waitingFor();
            waitingFor = waited;
            if (mGame->now() < target && waited < 0) {
                mGame->step(heldKeys(mPlayer, mGame->now()));
                now = mGame->now();
            } else {
                mGame->settle();
                std::this_thread::sleep_for(1ms);
            }
        }
    }

    ringMaster* mLive = nullptr;
    std::unique_ptr<ringMaster> mArena;
    std::shared_ptr<TogetherCommands> mCommands;
    int32 mPlayer;
    std::unique_ptr<TogetherGame> mGame;
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

struct PlayerGame
{
    SessionRecord record;
    std::unique_ptr<LossyRelay> relay;
    std::unique_ptr<TogetherSession> session;
    std::unique_ptr<RoundDriver> driver;
};

// A host and its joiners on loopback, each joiner through a relay of the given loss (none:
// straight to the host).
class SessionGames
{
public:
    SessionGames(int32 players, int lossPercent)
    {
        for (int32 number = 0; number < players; number++)
            mGames.push_back(std::make_unique<PlayerGame>());
        PlayerGame& host = *mGames[0];
        HostConfig config;
        config.name = kNames[0];
        config.versions = kVersions;
        host.session = std::make_unique<TogetherSession>(
            config, [&host](const SessionEvent& event) { host.record.take(event); });
        host.session->reportDigests(true);
        host.session->start();
        for (int32 number = 1; number < players; number++) {
            PlayerGame& game = *mGames[static_cast<size_t>(number)];
            JoinConfig join;
            join.port = host.session->port();
            join.name = kNames[number];
            join.versions = kVersions;
            if (lossPercent > 0) {
                game.relay = std::make_unique<LossyRelay>(join.port, lossPercent,
                                                          static_cast<uint32_t>(number));
                join.port = game.relay->port();
            }
            game.session = std::make_unique<TogetherSession>(
                join, [&game](const SessionEvent& event) { game.record.take(event); });
            game.session->reportDigests(true);
            game.session->start();
            // One at a time, so that each joiner's number is its place here.
            EXPECT_TRUE(
                eventually([&] { return game.record.find(SessionEvent::Kind::kWelcomed); }));
        }
    }

    ~SessionGames()
    {
        // The drivers first: each steps with its session's lock-step, which outlives it.
        for (auto& game : mGames) {
            if (game->driver != nullptr)
                game->driver->stop();
        }
    }

    PlayerGame& operator[](size_t number) { return *mGames[number]; }
    size_t size() const { return mGames.size(); }

    // The host starts a round; every game's driver begins it once its session has.
    bool startRound()
    {
        mGames[0]->session->startRound(40);
        for (auto& game : mGames) {
            SessionEvent round;
            if (!eventually([&] { return game->record.find(SessionEvent::Kind::kRoundStarted); }))
                return false;
            game->record.find(SessionEvent::Kind::kRoundStarted, &round);
            game->driver = std::make_unique<RoundDriver>(round);
        }
        return true;
    }

    // Every game still playing steps to ticks.
    bool playTo(int32 ticks)
    {
        for (auto& game : mGames) {
            if (game->driver != nullptr)
                game->driver->target = ticks;
        }
        return eventually(
            [&] {
                for (auto& game : mGames) {
                    if (game->driver != nullptr && game->driver->now < ticks)
                        return false;
                }
                return true;
            },
            60s);
    }

    // Where each game stands: its tick, whom it waits for, how far it has heard each
    // player; for a round that got stuck.
    std::string standing()
    {
        std::string text;
        for (size_t number = 0; number < mGames.size(); number++) {
            PlayerGame& game = *mGames[number];
            SessionEvent round;
            if (game.driver == nullptr ||
                !game.record.find(SessionEvent::Kind::kRoundStarted, &round))
                continue;
            text += std::string(kNames[number]) + " at " + std::to_string(game.driver->now) +
                    " waits for " + std::to_string(game.driver->waitingFor) + ", heard";
            for (size_t player = 0; player < round.names.size(); player++)
                text +=
                    " " + std::to_string(round.lockStep->heardThrough(static_cast<int32>(player)));
            if (game.session != nullptr) {
                const LinkCounts counts = game.session->counts();
                text += "; dropped " + std::to_string(counts.strangerDatagrams) + " " +
                        std::to_string(counts.refusedMessages) + " " +
                        std::to_string(counts.staleDatagrams);
            }
            text += "\n";
        }
        return text;
    }

    // Once every game that plays on has agreed on its digest after ticks, whether every
    // digest of theirs agrees; says which do not.
    ::testing::AssertionResult sameWorlds(int32 ticks)
    {
        bool agreed = eventually(
            [&] {
                for (auto& game : mGames) {
                    if (game->driver != nullptr && game->record.digests().count(ticks) == 0)
                        return false;
                }
                return true;
            },
            60s);
        if (!agreed)
            return ::testing::AssertionFailure() << "not every game agreed on tick " << ticks;
        std::map<int32, uint64> first;
        for (size_t number = 0; number < mGames.size(); number++) {
            if (mGames[number]->driver == nullptr)
                continue;
            std::map<int32, uint64> digests = mGames[number]->record.digests();
            if (first.empty()) {
                first = digests;
                continue;
            }
            for (const auto& [after, digest] : digests) {
                if (first.count(after) != 0 && first[after] != digest)
                    return ::testing::AssertionFailure()
                           << kNames[number] << "'s world differs after " << after << " ticks";
            }
        }
        return ::testing::AssertionSuccess();
    }

private:
    std::vector<std::unique_ptr<PlayerGame>> mGames;
};

struct sessionCase
{
    const char* name;
    int32 players;
    int lossPercent;
    // Whether the host's datagrams stop reaching the joiner for a while: until the host has
    // got so far ahead that it waits for the joiner, by when the joiner needs ticks of the
    // host's that the host's lock-step no longer holds.
    bool outage;
};

void PrintTo(const sessionCase& c, std::ostream* out)
{
    *out << c.name;
}

class SessionRoundTest : public ::testing::TestWithParam<sessionCase>
{
};

} // namespace

TEST_P(SessionRoundTest, EveryGameSteps_TheSameWorld)
{
    const sessionCase& c = GetParam();
    SessionGames games(c.players, c.lossPercent);
    ASSERT_TRUE(games.startRound());
    SessionEvent hostRound, joinerRound;
    games[0].record.find(SessionEvent::Kind::kRoundStarted, &hostRound);
    games[1].record.find(SessionEvent::Kind::kRoundStarted, &joinerRound);
    EXPECT_EQ(hostRound.startTime, joinerRound.startTime);
    EXPECT_EQ(40, joinerRound.idCounter);
    EXPECT_EQ(std::vector<std::string>(kNames, kNames + c.players), joinerRound.names);
    EXPECT_EQ(0, hostRound.localPlayer);
    EXPECT_EQ(1, joinerRound.localPlayer);

    ASSERT_TRUE(games.playTo(90)) << games.standing();
    if (c.outage) {
        games[1].relay->hostSilenced = true;
        games[0].driver->target = 600;
        games[1].driver->target = 600;
        EXPECT_TRUE(eventually([&] { return games[0].driver->waitingFor == 1; }))
            << games.standing();
        games[1].relay->hostSilenced = false;
    }
    ASSERT_TRUE(games.playTo(600)) << games.standing();
    EXPECT_TRUE(games.sameWorlds(600)) << games.standing();
}

INSTANTIATE_TEST_SUITE_P(Rounds, SessionRoundTest,
                         testing::Values(sessionCase{"TwoOnLoopback", 2, 0, false},
                                         sessionCase{"FourOnLoopback", 4, 0, false},
                                         sessionCase{"TwoLosingDatagrams", 2, 10, false},
                                         sessionCase{"TwoThroughAnOutage", 2, 10, true}),
                         [](const testing::TestParamInfo<sessionCase>& info) {
                             return info.param.name;
                         });

// The player who leaves holds keys to the end: a game that took one more or one fewer of
// their ticks than another would part from it.
TEST(SessionLeaving, PlayerQuitsMidRound_TheOthersAreToldAndGoOnInOneWorld)
{
    SessionGames games(3, 15);
    ASSERT_TRUE(games.startRound());
    ASSERT_TRUE(games.playTo(150)) << games.standing();

    games[2].driver->stop();
    games[2].driver.reset();
    games[2].session.reset(); // a goodbye, as quitting says it
    for (size_t told : {size_t(0), size_t(1)}) {
        SessionEvent left;
        EXPECT_TRUE(eventually([&] { return games[told].record.find(SessionEvent::Kind::kLeft); }));
        games[told].record.find(SessionEvent::Kind::kLeft, &left);
        EXPECT_EQ("Cy left", left.text);
        EXPECT_EQ((std::vector<std::string>{"Ada", "Bob"}), left.names);
        EXPECT_TRUE(left.linkOpen);
    }
    ASSERT_TRUE(games.playTo(600)) << "the games went on waiting for the one that left\n"
                                   << games.standing();
    EXPECT_TRUE(games.sameWorlds(600));
}

TEST(SessionLeaving, HostQuits_TheJoinerGoesOnAlone)
{
    SessionGames games(2, 0);
    ASSERT_TRUE(games.startRound());
    ASSERT_TRUE(games.playTo(60));
    games[0].driver->stop();
    games[0].driver.reset();
    games[0].session.reset();
    SessionEvent left;
    ASSERT_TRUE(eventually([&] { return games[1].record.find(SessionEvent::Kind::kLeft); }));
    games[1].record.find(SessionEvent::Kind::kLeft, &left);
    EXPECT_EQ("Ada left", left.text);
    EXPECT_FALSE(left.linkOpen);
    EXPECT_TRUE(games.playTo(300)) << "the joiner went on waiting for the host";
    EXPECT_TRUE(eventually([&] { return games[1].record.digests().count(300) != 0; }))
        << "its world is still taken in";
}

// A joined player whose game lies: its datagrams claim to have heard every tick there will
// ever be. The host takes its commands as any other's and plays on.
TEST(SessionHostile, JoinedPlayerClaimingEveryTickHeard_HostPlaysOn)
{
    SessionRecord record;
    HostConfig config;
    config.name = kNames[0];
    config.versions = kVersions;
    TogetherSession host(config, [&record](const SessionEvent& event) { record.take(event); });
    host.start();
    JoinConfig join;
    join.port = host.port();
    join.name = kNames[1];
    join.versions = kVersions;
    TogetherLink liar(join);
    std::vector<LinkEvent> events;
    auto heard = [&](LinkEventKind kind) {
        for (const LinkEvent& event : events) {
            if (event.kind == kind)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(eventually([&] {
        liar.service(0, events);
        return heard(LinkEventKind::kWelcomed);
    }));
    host.startRound(0);
    ASSERT_TRUE(eventually([&] {
        liar.service(0, events);
        return heard(LinkEventKind::kRoundStarted) &&
               record.find(SessionEvent::Kind::kRoundStarted);
    }));
    SessionEvent round;
    record.find(SessionEvent::Kind::kRoundStarted, &round);
    RoundDriver driver(round);
    driver.target = 300;

    int32 sent = 0;
    EXPECT_TRUE(eventually([&] {
        liar.service(0, events);
        TickDatagram lie;
        lie.firstTick = sent;
        for (int32 tick = sent; tick < sent + togetherLimits::kTicksPerDatagram; tick++)
            lie.commands.push_back(heldKeys(1, tick));
        lie.acknowledged.fill(0x7fffffff);
        if (liar.sendTicks(lie) == B_OK)
            sent = std::min<int32>(sent + 4, 320);
        return driver.now >= 300;
    }));
}
