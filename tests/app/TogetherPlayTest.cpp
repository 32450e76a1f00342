// Games played together: the real program, one process and one X screen for each player,
// hosting and joining on loopback over real UDP. The games say their worlds' digests on
// standard error (QUELLORBS_PRINT_DIGESTS), which the tests compare; what the player is told
// is read off the game window.
//
// The Play Together window is worked as a player works it, with the mouse and the keys; its
// look for games is pointed at a loopback port where the host hears it
// (QUELLORBS_DISCOVERY_TO, QUELLORBS_DISCOVERY_AT).
//
// How long the games are kept in step is QUELL_TOGETHER_SECONDS (20 by default); the CTest
// entry labelled "long" runs the same cases for three minutes.
#include "Eventually.h"
#include "FontText.h"
#include "GameFixture.h"
#include "GameProcess.h"
#include "LoopbackPort.h"
#include "PoorNetwork.h"
#include "ScratchDirectory.h"
#include "StrangerDatagrams.h"
#include "TogetherPlayer.h"
#include "x11/ForeignWindow.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>

using namespace std::chrono_literals;

namespace {

const char* const kNames[] = {"Ada", "Bob", "Cy", "Dee"};
const int kTicksPerSecond = 30;
const int kDigestEvery = 30;

int inStepSeconds()
{
    const char* given = std::getenv("QUELL_TOGETHER_SECONDS");
    int seconds = given != nullptr ? std::atoi(given) : 0;
    return seconds > 0 ? seconds : 20;
}

// An environment variable of the test process for as long as it lives: the games started
// meanwhile inherit it.
class EnvironmentSet
{
public:
    EnvironmentSet(const char* name, const char* value) : mName(name) { setenv(name, value, 1); }
    ~EnvironmentSet() { unsetenv(mName); }

private:
    const char* mName;
};

class TogetherPlayTest : public ::testing::Test
{
protected:
    // A host with --players given and its joiners, each waited for until its game window
    // shows; extra arguments for the host's line.
    void startGames(int players)
    {
        mPort = freeLoopbackPort();
        const std::string port = std::to_string(mPort);
        for (int number = 0; number < players; number++) {
            std::vector<std::string> line =
                number == 0 ? std::vector<std::string>{"--host", "127.0.0.1:" + port, "--players",
                                                       std::to_string(players)}
                            : std::vector<std::string>{"--join", "127.0.0.1:" + port};
            line.push_back("--player");
            line.push_back(kNames[number]);
            start(line, kNames[number]);
            if (HasFatalFailure())
                return;
        }
    }

    // The game with that command line, its name given; in front of the game, the command
    // that starts it (none: the game itself).
    void start(const std::vector<std::string>& line, const std::string& name,
               const std::vector<std::string>& startedBy = {})
    {
        auto player = std::make_unique<TogetherPlayer>();
        player->name = name;
        const std::string failed = player->start(line, startedBy);
        mPlayers.push_back(std::move(player));
        ASSERT_TRUE(failed.empty()) << failed;
    }

    // Every game has begun round 1 with all of them.
    ::testing::AssertionResult roundBegun()
    {
        std::vector<std::string> names;
        for (const auto& player : mPlayers)
            names.push_back(player->name);
        const std::string said = roundBeginsLine(1, names);
        for (const auto& player : mPlayers) {
            if (!eventually([&] { return player->logSays(said); }, 30s))
                return ::testing::AssertionFailure()
                       << player->name << " did not begin the round:\n"
                       << player->game->log();
        }
        return ::testing::AssertionSuccess();
    }

    // Once every game still playing has said its digest after ticks, whether all said the
    // same for every count of ticks they all said.
    ::testing::AssertionResult inStep(int ticks)
    {
        for (const auto& player : mPlayers) {
            if (!player->game->running())
                continue;
            if (!eventually([&] { return player->newestDigest() >= ticks; },
                            std::chrono::seconds(60 + 3 * ticks / kTicksPerSecond)))
                return ::testing::AssertionFailure() << player->name << " got no further than "
                                                     << player->newestDigest() << " ticks\n"
                                                     << player->game->log();
        }
        std::map<int, std::string> first;
        std::string firstName;
        for (const auto& player : mPlayers) {
            if (!player->game->running())
                continue;
            std::map<int, std::string> said = player->digests();
            if (player->logSays("have parted"))
                return ::testing::AssertionFailure() << player->name << " parted:\n"
                                                     << player->game->log();
            if (firstName.empty()) {
                first = said;
                firstName = player->name;
                continue;
            }
            for (const auto& [after, digest] : said) {
                if (first.count(after) != 0 && first[after] != digest)
                    return ::testing::AssertionFailure()
                           << player->name << "'s world differs from " << firstName << "'s after "
                           << after << " ticks";
            }
        }
        return ::testing::AssertionSuccess();
    }

    // The players hold keys that change whenever the host's world has gone on another five
    // seconds, until it has gone on for seconds; then they let go.
    void playWithHeldKeys(int seconds)
    {
        static const char* const kPatterns[] = {"KP_4 Down", "KP_8 space",     "KP_6",
                                                "Down w",    "KP_7 KP_5 Down", "",
                                                "a KP_9",    "Down KP_2"};
        const int phaseTicks = 5 * kTicksPerSecond;
        const int start = mPlayers[0]->newestDigest();
        for (int phase = 0; phase * phaseTicks < seconds * kTicksPerSecond; phase++) {
            for (auto& player : mPlayers) {
                if (!player->game->running()) {
                    ADD_FAILURE() << player->name << "'s game ended:\n" << player->game->log();
                    return;
                }
            }
            for (size_t number = 0; number < mPlayers.size(); number++)
                EXPECT_TRUE(mPlayers[number]->hold(kPatterns[(phase + 3 * number) % 8]));
            const int until = start + (phase + 1) * phaseTicks;
            eventually([&] { return mPlayers[0]->newestDigest() >= until; },
                       std::chrono::seconds(30));
        }
        for (auto& player : mPlayers)
            player->hold("");
    }

    EnvironmentSet mDigests{"QUELLORBS_PRINT_DIGESTS", "1"};
    int mPort = 0;
    // Outlives the games that play on it.
    std::unique_ptr<PoorNetwork> mNetwork;
    std::vector<std::unique_ptr<TogetherPlayer>> mPlayers;
};

class TogetherInStep : public TogetherPlayTest, public ::testing::WithParamInterface<int>
{
};

} // namespace

TEST_P(TogetherInStep, PlayersHoldingKeys_EveryGameKeepsTheSameWorld)
{
    startGames(GetParam());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(roundBegun());
    const int seconds = inStepSeconds();
    playWithHeldKeys(seconds);
    const int ticks = mPlayers[0]->newestDigest() / kDigestEvery * kDigestEvery;
    EXPECT_GE(ticks, seconds * kTicksPerSecond);
    EXPECT_TRUE(inStep(ticks));
}

INSTANTIATE_TEST_SUITE_P(Games, TogetherInStep, testing::Values(2, 4),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Players";
                         });

TEST_F(TogetherPlayTest, JoinerKilled_HostSaysItLeftAndPlaysOn)
{
    startGames(2);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(roundBegun());
    TogetherPlayer& host = *mPlayers[0];
    ASSERT_TRUE(eventually([&] { return host.newestDigest() >= 60; }, 30s)) << host.game->log();

    kill(mPlayers[1]->game->pid(), SIGKILL);
    ASSERT_TRUE(eventually([&] { return host.logSays("quellorbs: Bob left\n"); }, 30s))
        << host.game->log();
    EXPECT_TRUE(eventually([&] { return host.shows("Bob left"); }, 10s));
    // Alone in the round now, the host's world goes on without waiting.
    const int atLeaving = host.newestDigest();
    EXPECT_TRUE(eventually([&] { return host.newestDigest() >= atLeaving + 90; }, 30s))
        << host.game->log();
    EXPECT_TRUE(host.game->running());
}

// A round as the players steer it: the keyboard going to another program pauses nothing, P
// in any game pauses every game and says whose it was, P in another goes on for all, and
// only the host's N starts the next round.
TEST_F(TogetherPlayTest, PausesAndNewRounds_EveryGameFollows_OnlyTheHostStartsRounds)
{
    startGames(2);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(roundBegun());
    TogetherPlayer& host = *mPlayers[0];
    TogetherPlayer& joiner = *mPlayers[1];
    auto bothGoOn = [&] {
        const int from = std::max(host.newestDigest(), joiner.newestDigest());
        return eventually(
            [&] { return host.newestDigest() >= from + 60 && joiner.newestDigest() >= from + 60; },
            30s);
    };
    {
        ForeignWindow elsewhere(joiner.screen->display());
        EXPECT_TRUE(bothGoOn()) << "a game stood still without the keyboard";
        EXPECT_FALSE(joiner.shows("Paused"));
    }

    ASSERT_TRUE(joiner.screen->focus(joiner.window) && joiner.screen->xdotool("key p"));
    for (TogetherPlayer* player : {&host, &joiner}) {
        EXPECT_TRUE(eventually([&] { return player->shows("Paused by Bob"); }, 10s))
            << player->name;
        EXPECT_TRUE(player->shows("Paused")) << player->name;
    }
    ASSERT_TRUE(host.screen->focus(host.window) && host.screen->xdotool("key p"));
    for (TogetherPlayer* player : {&host, &joiner})
        EXPECT_TRUE(eventually([&] { return !player->shows("Paused"); }, 10s)) << player->name;
    EXPECT_TRUE(bothGoOn()) << "the round did not go on";

    ASSERT_TRUE(joiner.screen->focus(joiner.window) && joiner.screen->xdotool("key n"));
    EXPECT_TRUE(eventually([&] { return joiner.shows("Only the host starts a new round"); }, 10s));
    EXPECT_TRUE(eventually([&] { return host.shows("Bob asks for a new round"); }, 10s));
    EXPECT_FALSE(host.logSays("round 2"));
    ASSERT_TRUE(host.screen->focus(host.window) && host.screen->xdotool("key n"));
    for (TogetherPlayer* player : {&host, &joiner})
        EXPECT_TRUE(eventually(
            [&] { return player->logSays("quellorbs: round 2 begins with Ada, Bob\n"); }, 10s))
            << player->game->log();
}

TEST_F(TogetherPlayTest, JoinerOfAnotherVersion_RefusedAndToldWhy)
{
    mPort = freeLoopbackPort();
    const std::string port = std::to_string(mPort);
    start({"--host", "127.0.0.1:" + port, "--player", "Ada"}, "Ada");
    ASSERT_FALSE(HasFatalFailure());
    {
        EnvironmentSet older("QUELLORBS_ANNOUNCED_VERSION", "0.9");
        start({"--join", "127.0.0.1:" + port, "--player", "Bob"}, "Bob");
        ASSERT_FALSE(HasFatalFailure());
    }
    TogetherPlayer& host = *mPlayers[0];
    TogetherPlayer& joiner = *mPlayers[1];
    const std::string version = "the host has 1.2 (world 1), this game 0.9 (world 1)";
    ASSERT_TRUE(
        eventually([&] { return joiner.logSays("quellorbs: Another version: " + version); }, 30s))
        << joiner.game->log();
    EXPECT_TRUE(eventually([&] { return joiner.shows("Another version: the host has"); }, 10s));
    EXPECT_TRUE(host.logSays("quellorbs: Bob has another version: 0.9 (world 1), this game 1.2 "
                             "(world 1)"))
        << host.game->log();
    // Refused, it plays a game of its own: no round begins anywhere.
    EXPECT_TRUE(joiner.game->running());
    EXPECT_FALSE(host.logSays("round 1 begins"));
}

TEST_F(TogetherPlayTest, StrangersDatagramsAtTheHost_TheRoundGoesOn)
{
    startGames(2);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(roundBegun());
    TogetherPlayer& host = *mPlayers[0];
    ASSERT_TRUE(eventually([&] { return host.newestDigest() >= 60; }, 30s)) << host.game->log();
    const int before = host.newestDigest();

    // Random bytes, a cut tick datagram, and one that promises far more ticks and commands
    // than come, from a socket that is no player's.
    StrangerDatagrams(11).sendTo(mPort, 3000);

    ASSERT_TRUE(host.game->running()) << host.game->log();
    EXPECT_TRUE(inStep(before + 90));
    EXPECT_FALSE(host.logSays("left")) << host.game->log();
}

// Two machines 50 ms (give or take 10) apart each way, losing 5 % of what crosses in either
// direction: the games stay in step all the same.
TEST_F(TogetherPlayTest, TwoMachinesOnAPoorNetwork_StayInStep)
{
    mNetwork = std::make_unique<PoorNetwork>("50+10", 5);
    if (!mNetwork->made())
        GTEST_SKIP() << mNetwork->whyNot();
    const std::string host = mNetwork->address(0) + ":5501";
    start({"--host", host, "--players", "2", "--player", "Ada"}, "Ada", mNetwork->inside(0));
    ASSERT_FALSE(HasFatalFailure());
    // The first datagrams may find the link still settling (its addresses not yet learnt):
    // a joiner that no game answered tries again, as a player would.
    for (int attempt = 0; attempt < 3; attempt++) {
        start({"--join", host, "--player", "Bob"}, "Bob", mNetwork->inside(1));
        ASSERT_FALSE(HasFatalFailure());
        TogetherPlayer& joiner = *mPlayers.back();
        eventually(
            [&] { return joiner.logSays("joined the game") || joiner.logSays("No game answers"); });
        if (!joiner.logSays("No game answers"))
            break;
        mPlayers.pop_back();
    }
    ASSERT_TRUE(roundBegun());
    playWithHeldKeys(inStepSeconds());
    const int ticks = mPlayers[0]->newestDigest() / kDigestEvery * kDigestEvery;
    EXPECT_GE(ticks, inStepSeconds() * kTicksPerSecond);
    EXPECT_TRUE(inStep(ticks));
}

namespace {

const char* const kTogetherTitle = "Play Together";
const uint32_t kListBackground = 0xffffff;

// Places in the Play Together window's content area, as it lays them out.
const int kHostPortField[] = {320, 72};
const int kHostButton[] = {420, 72};
const int kJoinButton[] = {420, 142};
const int kStartRound[] = {410, 418};
// The first row of the games found, and the line that says where the game stands.
const ScreenRect kFirstGameRow{22, 182, 457, 197};
const ScreenRect kStatusLine{20, 328, 459, 342};

class TogetherWindowTest : public TogetherPlayTest
{
protected:
    // Play Together... on the player's panel; the window, once it shows.
    ScreenWindow openWindow(TogetherPlayer& player)
    {
        std::vector<ScreenWindow> panels;
        EXPECT_TRUE(eventually([&] {
            panels = player.screen->windowsTitled(kPanelTitle);
            return !panels.empty();
        }));
        if (panels.empty())
            return ScreenWindow();
        const ScreenRect& button = panel::kPlayTogether;
        EXPECT_TRUE(player.screen->click(panels[0].frame.left + (button.left + button.right) / 2,
                                         panels[0].frame.top + (button.top + button.bottom) / 2));
        std::vector<ScreenWindow> windows;
        EXPECT_TRUE(eventually(
            [&] {
                windows = player.screen->windowsTitled(kTogetherTitle);
                return windows.size() == 1;
            },
            10s))
            << player.game->log();
        return windows.empty() ? ScreenWindow() : windows[0];
    }

    void click(TogetherPlayer& player, const ScreenWindow& window, const int (&at)[2])
    {
        EXPECT_TRUE(player.screen->click(window.frame.left + at[0], window.frame.top + at[1]));
    }

    // Clicks into the field, takes away what it holds and types the text.
    void typeInto(TogetherPlayer& player, const ScreenWindow& window, const int (&field)[2],
                  const std::string& text)
    {
        click(player, window, field);
        std::string erase;
        for (int i = 0; i < 8; i++)
            erase += " BackSpace";
        EXPECT_TRUE(player.screen->xdotool("key" + erase));
        EXPECT_TRUE(player.screen->xdotool("type " + text));
    }

    Picture capture(TogetherPlayer& player, const ScreenWindow& window, const ScreenRect& region)
    {
        return player.screen->capture(
            {window.frame.left + region.left, window.frame.top + region.top,
             window.frame.left + region.right, window.frame.top + region.bottom});
    }
};

} // namespace

// A host from the window, found by another game's window, joined by choosing it there; the
// host's window closed and brought back meanwhile, its Start Round starts a round both play.
TEST_F(TogetherWindowTest, HostFoundAndJoinedFromTheWindows_StartRound_BothPlayTheRound)
{
    mPort = freeLoopbackPort();
    const std::string port = std::to_string(mPort);
    const std::string discovery = "127.0.0.1:" + std::to_string(freeLoopbackPort());
    {
        EnvironmentSet hears("QUELLORBS_DISCOVERY_AT", discovery.c_str());
        start({"--player", "Ada"}, "Ada");
        ASSERT_FALSE(HasFatalFailure());
    }
    TogetherPlayer& host = *mPlayers[0];
    ScreenWindow hostWindow = openWindow(host);
    ASSERT_FALSE(HasFailure());
    typeInto(host, hostWindow, kHostPortField, port);
    click(host, hostWindow, kHostButton);
    ASSERT_TRUE(eventually([&] { return host.shows("Hosting at 127.0.0.1:" + port); }, 10s))
        << host.game->log();

    {
        EnvironmentSet looks("QUELLORBS_DISCOVERY_TO", discovery.c_str());
        start({"--player", "Bob"}, "Bob");
        ASSERT_FALSE(HasFatalFailure());
    }
    TogetherPlayer& joiner = *mPlayers[1];
    ScreenWindow joinerWindow = openWindow(joiner);
    ASSERT_FALSE(HasFailure());
    // The look that the window's opening began lists the host.
    ASSERT_TRUE(eventually(
        [&] {
            return capture(joiner, joinerWindow, kFirstGameRow).pixelsOtherThan(kListBackground) >
                   0;
        },
        10s))
        << "no game found";
    click(joiner, joinerWindow,
          {(kFirstGameRow.left + kFirstGameRow.right) / 2,
           (kFirstGameRow.top + kFirstGameRow.bottom) / 2});
    click(joiner, joinerWindow, kJoinButton);
    ASSERT_TRUE(eventually(
        [&] {
            return joiner.logSays("quellorbs: joined the game at 127.0.0.1:" + port +
                                  " with Ada, Bob\n");
        },
        20s))
        << joiner.game->log();

    // Closed, the window takes the game played together with it no more.
    ASSERT_TRUE(host.screen->requestClose(hostWindow));
    ASSERT_TRUE(eventually([&] { return host.screen->windowsTitled(kTogetherTitle).empty(); }));
    hostWindow = openWindow(host);
    ASSERT_FALSE(HasFailure());
    EXPECT_FALSE(host.logSays("left")) << host.game->log();
    click(host, hostWindow, kStartRound);
    ASSERT_TRUE(roundBegun());
    EXPECT_TRUE(inStep(90));
}

TEST_F(TogetherWindowTest, HostOnAPortInUse_TheWindowSaysSoAndTheGamePlaysAlone)
{
    // A socket of the test's own holds the port.
    HeldLoopbackPort held;
    ASSERT_NE(0, held.port());
    const std::string port = std::to_string(held.port());

    start({"--player", "Ada"}, "Ada");
    ASSERT_FALSE(HasFatalFailure());
    TogetherPlayer& player = *mPlayers[0];
    ScreenWindow window = openWindow(player);
    ASSERT_FALSE(HasFailure());
    typeInto(player, window, kHostPortField, port);
    const Picture before = capture(player, window, kStatusLine);
    click(player, window, kHostButton);
    EXPECT_TRUE(eventually(
        [&] { return player.logSays("quellorbs: cannot host on 127.0.0.1:" + port + "\n"); }, 10s))
        << player.game->log();
    EXPECT_TRUE(eventually(
        [&] { return capture(player, window, kStatusLine).pixels != before.pixels; }, 10s))
        << "the window's status line did not change";
    EXPECT_TRUE(player.game->running());
    EXPECT_FALSE(player.shows("Hosting at"));
}
