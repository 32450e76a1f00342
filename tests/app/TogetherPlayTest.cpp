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
#include "ScratchDirectory.h"
#include "x11/ForeignWindow.h"
#include "x11/XScreen.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <random>
#include <regex>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

const char* const kNames[] = {"Ada", "Bob", "Cy", "Dee"};
const uint32_t kNoticeText = 0xffffff;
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

// A program of the system, by its full path (empty: none), since a test's PATH may lack the
// administrator's folders.
std::string systemProgram(const std::string& name)
{
    for (const char* folder : {"/usr/sbin/", "/sbin/", "/usr/bin/", "/bin/"}) {
        const std::string path = folder + name;
        if (access(path.c_str(), X_OK) == 0)
            return path;
    }
    return "";
}

bool runQuietly(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Two machines on a poor network: two network namespaces of the test's own, each with a tap
// device on a VDE switch of its own, the switches joined by a wirefilter that delays and
// loses what crosses, both ways. made() is false, with the reason, where the machine
// refuses namespaces or lacks the tools.
class PoorNetwork
{
public:
    PoorNetwork(const std::string& delay, int lossPercent)
    {
        const std::string ip = systemProgram("ip");
        const std::string vde = systemProgram("vde_switch");
        const std::string wirefilter = systemProgram("wirefilter");
        if (ip.empty() || vde.empty() || wirefilter.empty()) {
            mWhyNot = "ip, vde_switch or wirefilter is not installed (iproute2, vde2)";
            return;
        }
        mIp = ip;
        const std::string id = std::to_string(getpid());
        // A private range, on the two namespaces' own link alone.
        const std::string subnet = "10.213." + std::to_string(getpid() % 250) + ".";
        for (int side = 0; side < 2; side++) {
            mNames.push_back("quellorbs-" + id + (side == 0 ? "-a" : "-b"));
            mAddresses.push_back(subnet + std::to_string(side + 1));
            if (!runQuietly(ip + " netns add " + mNames[side])) {
                mNames.pop_back();
                mWhyNot = "this machine refuses to make network namespaces (ip netns add)";
                return;
            }
            const std::string switchAt = mFolder.path() + "/switch" + std::to_string(side);
            const std::string inside = ip + " netns exec " + mNames[side] + " ";
            if (!runQuietly(ip + " -n " + mNames[side] + " link set lo up") ||
                !runQuietly(inside + vde + " --hub --tap qtap --sock " + switchAt +
                            " --daemon --pidfile " + switchAt + ".pid") ||
                !eventually([&] {
                    return runQuietly(ip + " -n " + mNames[side] + " link show qtap") &&
                           access((switchAt + ".pid").c_str(), R_OK) == 0;
                }) ||
                !runQuietly(ip + " -n " + mNames[side] + " addr add " + mAddresses[side] +
                            "/24 dev qtap") ||
                !runQuietly(ip + " -n " + mNames[side] + " link set qtap up")) {
                mWhyNot = "the namespaces' tap devices could not be made (vde_switch --tap)";
                return;
            }
        }
        // Its console reads the standard input, which stays open until the end.
        int input[2];
        if (pipe(input) != 0)
            return;
        const std::string plugs = mFolder.path() + "/switch0:" + mFolder.path() + "/switch1";
        const std::string loss = std::to_string(lossPercent);
        const std::string log = mFolder.path() + "/wirefilter.log";
        mWirefilter = fork();
        if (mWirefilter == 0) {
            dup2(input[0], STDIN_FILENO);
            int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
            execl(wirefilter.c_str(), wirefilter.c_str(), "-v", plugs.c_str(), "-d", delay.c_str(),
                  "-l", loss.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(input[0]);
        mWirefilterInput = input[1];
        mMade = mWirefilter > 0;
    }

    ~PoorNetwork()
    {
        if (mWirefilter > 0) {
            kill(mWirefilter, SIGTERM);
            waitpid(mWirefilter, nullptr, 0);
        }
        if (mWirefilterInput >= 0)
            close(mWirefilterInput);
        for (int side = 0; side < static_cast<int>(mNames.size()); side++) {
            std::ifstream pidFile(mFolder.path() + "/switch" + std::to_string(side) + ".pid");
            pid_t vde = 0;
            if (pidFile >> vde && vde > 0)
                kill(vde, SIGTERM);
            runQuietly(mIp + " netns del " + mNames[side]);
        }
    }

    bool made() const { return mMade; }
    const std::string& whyNot() const { return mWhyNot; }
    const std::string& address(int side) const { return mAddresses[side]; }
    // The command in front of a program that runs it on that side.
    std::vector<std::string> inside(int side) const { return {mIp, "netns", "exec", mNames[side]}; }

private:
    ScratchDirectory mFolder;
    std::string mIp;
    std::vector<std::string> mNames;
    std::vector<std::string> mAddresses;
    pid_t mWirefilter = -1;
    int mWirefilterInput = -1;
    bool mMade = false;
    std::string mWhyNot;
};

struct Player
{
    std::string name;
    std::unique_ptr<ScratchDirectory> folder;
    std::unique_ptr<XScreen> screen;
    std::unique_ptr<GameProcess> game;
    ScreenWindow window;
    std::string held; // the keys held down now

    bool logSays(const std::string& text) const
    {
        return game->log().find(text) != std::string::npos;
    }
    // The digests the game has said, by count of ticks.
    std::map<int, std::string> digests() const
    {
        static const std::regex kLine("quellorbs: digest after ([0-9]+) ticks: ([0-9a-f]{16})");
        std::map<int, std::string> said;
        const std::string log = game->log();
        for (std::sregex_iterator at(log.begin(), log.end(), kLine), end; at != end; ++at)
            said[std::stoi((*at)[1])] = (*at)[2];
        return said;
    }
    int newestDigest() const
    {
        std::map<int, std::string> said = digests();
        return said.empty() ? 0 : said.rbegin()->first;
    }
    // Whether the game window shows the text in the notices' white.
    bool shows(const std::string& text) const
    {
        const ScreenRect& frame = window.frame;
        Picture picture =
            screen->capture({frame.left + 4, frame.top + 4, frame.right - 4, frame.bottom - 4});
        return findText({picture.width, picture.height, picture.pixels}, text, kNoticeText).found();
    }
    // Lets go of the keys held and holds these (none: "").
    bool hold(const std::string& keys)
    {
        std::string command;
        for (size_t from = 0; from < held.size();) {
            size_t space = held.find(' ', from);
            command += " keyup " + held.substr(from, space - from);
            from = space == std::string::npos ? held.size() : space + 1;
        }
        for (size_t from = 0; from < keys.size();) {
            size_t space = keys.find(' ', from);
            command += " keydown " + keys.substr(from, space - from);
            from = space == std::string::npos ? keys.size() : space + 1;
        }
        held = keys;
        return command.empty() || (screen->focus(window) && screen->xdotool(command));
    }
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
        auto player = std::make_unique<Player>();
        player->name = name;
        player->folder = std::make_unique<ScratchDirectory>();
        player->screen = std::make_unique<XScreen>();
        ASSERT_TRUE(player->screen->started());
        std::vector<std::string> arguments = line;
        std::string program;
        if (!startedBy.empty()) {
            program = startedBy[0];
            arguments.assign(startedBy.begin() + 1, startedBy.end());
            arguments.push_back(GameProcess::builtProgram());
            arguments.insert(arguments.end(), line.begin(), line.end());
        }
        player->game = std::make_unique<GameProcess>(player->screen->display(),
                                                     player->folder->path(), arguments, program);
        ASSERT_TRUE(player->game->started());
        Player& started = *player;
        mPlayers.push_back(std::move(player));
        ASSERT_TRUE(
            eventually([&] { return !started.screen->windowsTitled(kGameTitle).empty(); }, 30s))
            << started.game->log();
        started.window = started.screen->windowsTitled(kGameTitle)[0];
    }

    // Every game has begun round 1 with all of them.
    ::testing::AssertionResult roundBegun()
    {
        std::string names;
        for (const auto& player : mPlayers)
            names += (names.empty() ? "" : ", ") + player->name;
        const std::string said = "quellorbs: round 1 begins with " + names + "\n";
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
    std::vector<std::unique_ptr<Player>> mPlayers;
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
    Player& host = *mPlayers[0];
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
    Player& host = *mPlayers[0];
    Player& joiner = *mPlayers[1];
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
    for (Player* player : {&host, &joiner}) {
        EXPECT_TRUE(eventually([&] { return player->shows("Paused by Bob"); }, 10s))
            << player->name;
        EXPECT_TRUE(player->shows("Paused")) << player->name;
    }
    ASSERT_TRUE(host.screen->focus(host.window) && host.screen->xdotool("key p"));
    for (Player* player : {&host, &joiner})
        EXPECT_TRUE(eventually([&] { return !player->shows("Paused"); }, 10s)) << player->name;
    EXPECT_TRUE(bothGoOn()) << "the round did not go on";

    ASSERT_TRUE(joiner.screen->focus(joiner.window) && joiner.screen->xdotool("key n"));
    EXPECT_TRUE(eventually([&] { return joiner.shows("Only the host starts a new round"); }, 10s));
    EXPECT_TRUE(eventually([&] { return host.shows("Bob asks for a new round"); }, 10s));
    EXPECT_FALSE(host.logSays("round 2"));
    ASSERT_TRUE(host.screen->focus(host.window) && host.screen->xdotool("key n"));
    for (Player* player : {&host, &joiner})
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
    Player& host = *mPlayers[0];
    Player& joiner = *mPlayers[1];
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
    Player& host = *mPlayers[0];
    ASSERT_TRUE(eventually([&] { return host.newestDigest() >= 60; }, 30s)) << host.game->log();
    const int before = host.newestDigest();

    // Random bytes, a cut tick datagram, and one that promises far more ticks and commands
    // than come, from a socket that is no player's.
    int stranger = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(static_cast<uint16_t>(mPort));
    std::mt19937 draws(11);
    std::vector<uint8_t> bytes(1400);
    for (int n = 0; n < 3000; n++) {
        size_t size = 1 + draws() % bytes.size();
        for (uint8_t& byte : bytes)
            byte = static_cast<uint8_t>(draws());
        if (n % 3 == 1) {
            const uint8_t tick[] = {'T', 1, 0, 0, 0, 1, 0, 0, 0, 0, 16, 64, 'F'};
            std::copy(std::begin(tick), std::end(tick), bytes.begin());
            size = n % 2 == 0 ? sizeof tick : 1 + draws() % sizeof tick;
        } else if (n % 3 == 2 && size >= 4) {
            // An ENet header that names a peer, then counts of everything at their highest.
            bytes[0] = 0x00;
            bytes[1] = 0x00;
            std::fill(bytes.begin() + 2, bytes.begin() + std::min<size_t>(size, 64), 0xff);
        }
        sendto(stranger, bytes.data(), size, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    close(stranger);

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
        Player& joiner = *mPlayers.back();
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
    ScreenWindow openWindow(Player& player)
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

    void click(Player& player, const ScreenWindow& window, const int (&at)[2])
    {
        EXPECT_TRUE(player.screen->click(window.frame.left + at[0], window.frame.top + at[1]));
    }

    // Clicks into the field, takes away what it holds and types the text.
    void typeInto(Player& player, const ScreenWindow& window, const int (&field)[2],
                  const std::string& text)
    {
        click(player, window, field);
        std::string erase;
        for (int i = 0; i < 8; i++)
            erase += " BackSpace";
        EXPECT_TRUE(player.screen->xdotool("key" + erase));
        EXPECT_TRUE(player.screen->xdotool("type " + text));
    }

    Picture capture(Player& player, const ScreenWindow& window, const ScreenRect& region)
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
    Player& host = *mPlayers[0];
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
    Player& joiner = *mPlayers[1];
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
    Player& player = *mPlayers[0];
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
