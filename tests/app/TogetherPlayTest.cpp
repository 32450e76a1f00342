// Games played together: the real program, one process and one X screen for each player,
// hosting and joining on loopback over real UDP. The games say their worlds' digests on
// standard error (QUELLORBS_PRINT_DIGESTS), which the tests compare; what the player is told
// is read off the game window.
//
// How long the games are kept in step is QUELL_TOGETHER_SECONDS (20 by default); the CTest
// entry labelled "long" runs the same cases for three minutes.
#include "Eventually.h"
#include "FontText.h"
#include "GameProcess.h"
#include "ScratchDirectory.h"
#include "x11/XScreen.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <random>
#include <regex>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

const char* const kGameTitle = "Quellorbs!";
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

// A UDP port of loopback that nothing holds now.
int freePort()
{
    int probe = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    return ntohs(address.sin_port);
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
        mPort = freePort();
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

    void start(const std::vector<std::string>& line, const std::string& name)
    {
        auto player = std::make_unique<Player>();
        player->name = name;
        player->folder = std::make_unique<ScratchDirectory>();
        player->screen = std::make_unique<XScreen>();
        ASSERT_TRUE(player->screen->started());
        player->game =
            std::make_unique<GameProcess>(player->screen->display(), player->folder->path(), line);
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

TEST_F(TogetherPlayTest, JoinerOfAnotherVersion_RefusedAndToldWhy)
{
    mPort = freePort();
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
