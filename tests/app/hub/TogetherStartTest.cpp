// Hosting and joining as the Play Together window asks, on real sockets of loopback: one game
// played together at a time, the session's own words when its socket cannot be had, and a
// game whose link has ended giving way to the next.
#include "Eventually.h"
#include "HubTestApp.h"
#include "LoopbackPort.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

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
    HeldLoopbackPort held;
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
    const int32 nobody = freeLoopbackPort();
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
