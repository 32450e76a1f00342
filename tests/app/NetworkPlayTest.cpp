// Two games on one machine, each listening on a port of its own and sending to the other's.
#include "Eventually.h"
#include "GameProcess.h"
#include "ScratchDirectory.h"
#include "x11/XScreen.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

const char* const kGameTitle = "Quellorbs!";

// The hull's green outweighs its red and blue under any light; rocks, shots and shields
// are red, orange or blue.
int hullPixels(const Picture& picture)
{
    int count = 0;
    for (uint32_t pixel : picture.pixels) {
        int r = (pixel >> 16) & 0xff, g = (pixel >> 8) & 0xff, b = pixel & 0xff;
        if (g > 60 && g > r + 16 && g > b + 16)
            count++;
    }
    return count;
}

struct Player
{
    std::unique_ptr<ScratchDirectory> folder;
    std::unique_ptr<XScreen> screen;
    std::unique_ptr<GameProcess> game;
    ScreenWindow window;
};

// The parameter: whether the game started first flies (else the other one does).
class NetworkPlayTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // Ports of this test process's own, so that tests run side by side do not meet.
        int base = 20000 + static_cast<int>(getpid() % 10000) * 2;
        start(mFirst, base, base + 1);
        start(mSecond, base + 1, base);
        for (Player* player : {&mFirst, &mSecond}) {
            ASSERT_TRUE(
                eventually([&] { return !player->screen->windowsTitled(kGameTitle).empty(); }, 20s))
                << player->game->log();
            player->window = player->screen->windowsTitled(kGameTitle)[0];
        }
    }

    void start(Player& player, int listenPort, int connectPort)
    {
        player.folder = std::make_unique<ScratchDirectory>();
        player.screen = std::make_unique<XScreen>();
        ASSERT_TRUE(player.screen->started());
        player.game = std::make_unique<GameProcess>(
            player.screen->display(), player.folder->path(),
            std::vector<std::string>{"--listen", std::to_string(listenPort), "--connect",
                                     std::to_string(connectPort)});
        ASSERT_TRUE(player.game->started());
    }

    Picture inside(const Player& player) const
    {
        const ScreenRect& frame = player.window.frame;
        return player.screen->capture(
            {frame.left + 4, frame.top + 4, frame.right - 4, frame.bottom - 4});
    }

    // Holds thrust in the flyer's game while the watcher's window, which rides the watcher's
    // ship and shows a steady part of its hull, looks for more or less hull than that: the
    // flyer's ship going ahead. Nothing else in the box is green.
    bool watcherSeesFlyer(Player& flyer, Player& watcher)
    {
        int steady = -1;
        bool settled = eventually(
            [&] {
                int before = hullPixels(inside(watcher));
                letRun(0.3);
                steady = hullPixels(inside(watcher));
                return steady == before;
            },
            10s);
        if (!settled || !flyer.screen->focus(flyer.window) ||
            !flyer.screen->xdotool("keydown space"))
            return false;
        bool seen =
            eventually([&] { return std::abs(hullPixels(inside(watcher)) - steady) > 100; }, 10s);
        flyer.screen->xdotool("keyup space");
        return seen;
    }

    Player mFirst;
    Player mSecond;
};

} // namespace

// Once one ship has flown ahead it drifts on, so each direction starts from two new games.
TEST_P(NetworkPlayTest, OneGameFliesItsShip_TheOtherGameShowsIt)
{
    Player& flyer = GetParam() ? mFirst : mSecond;
    Player& watcher = GetParam() ? mSecond : mFirst;
    EXPECT_TRUE(watcherSeesFlyer(flyer, watcher)) << mFirst.game->log() << mSecond.game->log();
}

INSTANTIATE_TEST_SUITE_P(BothWays, NetworkPlayTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "FirstFlies" : "SecondFlies";
                         });

TEST(NetworkPortTaken, GameSaysSoOnceAndPlaysAlone)
{
    // The port is held by a socket of the test's own.
    int holder = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(holder, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address));
    socklen_t length = sizeof address;
    ASSERT_EQ(0, getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length));
    std::string port = std::to_string(ntohs(address.sin_port));

    ScratchDirectory folder;
    XScreen screen;
    ASSERT_TRUE(screen.started());
    GameProcess game(screen.display(), folder.path(), {"--listen", port});
    ASSERT_TRUE(eventually([&] { return !screen.windowsTitled(kGameTitle).empty(); }, 20s))
        << game.log();
    ScreenWindow window = screen.windowsTitled(kGameTitle)[0];
    ASSERT_TRUE(screen.focus(window) && screen.xdotool("type ="));
    Picture first = screen.capture(window.frame);
    EXPECT_TRUE(
        eventually([&] { return screen.capture(window.frame).differingPixels(first) > 0; }, 10s))
        << "the game stopped";
    EXPECT_TRUE(game.running());
    std::string log = game.log();
    std::string said = "quellorbs: cannot listen on 127.0.0.1:" + port + "; playing alone\n";
    size_t at = log.find(said);
    EXPECT_NE(std::string::npos, at) << log;
    EXPECT_EQ(std::string::npos, log.find("cannot listen", at + said.size()))
        << "said more than once";
    close(holder);
}

TEST(NetworkFlood, MalformedDatagramsFromManySenders_GamePlaysOnInBoundedMemory)
{
    ScratchDirectory folder;
    XScreen screen;
    ASSERT_TRUE(screen.started());
    int port = 30000 + static_cast<int>(getpid() % 10000);
    GameProcess game(screen.display(), folder.path(), {"--listen", std::to_string(port)});
    ASSERT_TRUE(eventually([&] { return !screen.windowsTitled(kGameTitle).empty(); }, 20s))
        << game.log();
    ScreenWindow window = screen.windowsTitled(kGameTitle)[0];
    // The camera outside the box has the drifting rocks in view, whatever the ship faces.
    ASSERT_TRUE(screen.focus(window) && screen.xdotool("type ="));
    letRun(1);
    long residentBefore = game.residentKilobytes();

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(static_cast<uint16_t>(port));
    std::vector<int> senders;
    for (int i = 0; i < 8; i++)
        senders.push_back(socket(AF_INET, SOCK_DGRAM, 0));
    // Random bytes; lengths that promise more than comes; a ship's kind code with an archive
    // that is not one.
    std::srand(7);
    std::vector<uint8_t> bytes(1500);
    for (int n = 0; n < 30000; n++) {
        size_t size = static_cast<size_t>(std::rand()) % bytes.size();
        for (uint8_t& byte : bytes)
            byte = static_cast<uint8_t>(std::rand());
        if (n % 3 == 1 && size >= 2) {
            bytes[0] = 0x01;
            bytes[1] = 0xfe;
        } else if (n % 3 == 2 && size >= 10) {
            const uint8_t head[] = {0x00, static_cast<uint8_t>(size),     's', 'h', 'i', 'p', 0, 0,
                                    0,    static_cast<uint8_t>(size - 10)};
            std::copy(std::begin(head), std::end(head), bytes.begin());
        }
        sendto(senders[n % senders.size()], bytes.data(), size, 0, reinterpret_cast<sockaddr*>(&to),
               sizeof to);
    }
    for (int sender : senders)
        close(sender);

    ASSERT_TRUE(game.running()) << game.log();
    Picture first = screen.capture(window.frame);
    EXPECT_TRUE(
        eventually([&] { return screen.capture(window.frame).differingPixels(first) > 0; }, 30s))
        << "the game stopped drawing";
#ifndef __SANITIZE_ADDRESS__
    // The address sanitizer keeps freed memory aside, so resident memory says nothing there.
    EXPECT_LT(game.residentKilobytes() - residentBefore, 8 * 1024) << "memory grew by more";
#endif
}
