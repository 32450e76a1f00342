/*
 * Checks that system_time and snooze follow the host's clock by default, and an installed
 * TestClock for as long as it is in place.
 */
#include "TestClock.h"

#include "platform/kernel/OS.h"

#include <gtest/gtest.h>

#include <vector>

TEST(SystemClock, HostClock_Snooze_TimeMovesOnByAtLeastThePause)
{
    bigtime_t before = system_time();
    EXPECT_EQ(snooze(2000), B_OK);
    bigtime_t after = system_time();
    EXPECT_GE(after - before, 2000);
}

TEST(SystemClock, TestClockInstalled_SystemTimeAndSnooze_GoThroughItUntilRemoved)
{
    TestClock clock(1000);

    EXPECT_EQ(system_time(), 1000);
    snooze(23333);
    // A negative pause counts as 0: it is recorded as a sleep but does not move the time.
    snooze(-5);
    EXPECT_EQ(system_time(), 1000 + 23333);
    EXPECT_EQ(clock.sleeps(), (std::vector<bigtime_t>{23333, 0}));

    set_system_clock(nullptr);
    bigtime_t host = system_time();
    snooze(10);
    EXPECT_EQ(clock.sleeps().size(), 2u);
    EXPECT_GE(system_time(), host);
}
