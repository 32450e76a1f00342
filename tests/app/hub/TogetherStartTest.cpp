// Hosting and joining as the Play Together window asks, on real sockets of loopback: one game
// played together at a time, the session's own words when its socket cannot be had, and a
// game whose link has ended giving way to the next.
#include "Eventually.h"
#include "HubTestApp.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// A UDP socket of the test's own on loopback, at a port the system picked.
class HeldPort
{
public:
    HeldPort()
    {
        mSocket = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(mSocket, reinterpret_cast<sockaddr*>(&address), &length);
        mPort = ntohs(address.sin_port);
    }
    ~HeldPort() { close(mSocket); }
    HeldPort(const HeldPort&) = delete;
    HeldPort& operator=(const HeldPort&) = delete;

    int32 port() const { return mPort; }

private:
    int mSocket = -1;
    int32 mPort = 0;
};

TogetherStart hostAt(int32 port)
{
    TogetherStart start;
    start.host = true;
    start.port = port;
    return start;
}

TogetherStart joinAt(int32 port)
{
    TogetherStart start;
    start.port = port;
    return start;
}

} // namespace

TEST(TogetherStart, HostOnAPortInUse_RefusedInTheSessionsWords_ThenHostsOnAnother)
{
    HubTestApp app;
    HeldPort held;
    EXPECT_EQ("Cannot host on 127.0.0.1:" + std::to_string(held.port()),
              app.iTpTogether.start(hostAt(held.port())));
    // Nothing goes on after the refusal: the next may start.
    EXPECT_EQ("", app.iTpTogether.start(hostAt(0)));
}

TEST(TogetherStart, AnotherWhileOneGoesOn_RefusedSayingWhichGoesOn)
{
    HubTestApp app;
    ASSERT_EQ("", app.iTpTogether.start(hostAt(0)));
    const std::string refused = app.iTpTogether.start(joinAt(5501));
    EXPECT_EQ(0u, refused.rfind("Already hosting at 127.0.0.1:", 0)) << refused;
    EXPECT_EQ(refused, app.iTpTogether.start(hostAt(0)));
}

TEST(TogetherStart, JoinedGameThatNobodyAnswers_OnceItHasEnded_GivesWayToTheNext)
{
    HubTestApp app;
    int32 nobody = 0;
    {
        HeldPort probe;
        nobody = probe.port();
    }
    ASSERT_EQ("", app.iTpTogether.start(joinAt(nobody)));
    EXPECT_EQ("Already in the game at 127.0.0.1:" + std::to_string(nobody),
              app.iTpTogether.start(hostAt(0)));
    // The link ends once the join has waited in vain; what the session told is taken in as
    // the application's loop would.
    EXPECT_TRUE(eventually(
        [&] {
            app.iTpTogether.sessionReported();
            return app.iTpTogether.start(hostAt(0)).empty();
        },
        30s));
}
