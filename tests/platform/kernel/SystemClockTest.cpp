#include "platform/kernel/OS.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class ScriptedClock : public SystemClock
{
public:
    bigtime_t now() override { return mNow; }
    void sleep(bigtime_t microseconds) override
    {
        mSleeps.push_back(microseconds);
        mNow += microseconds;
    }

    bigtime_t mNow = 1000;
    std::vector<bigtime_t> mSleeps;
};

struct ClockRestorer
{
    ~ClockRestorer() { set_system_clock(nullptr); }
};

} // namespace

TEST(SystemClock, HostClock_Snooze_TimeMovesOnByAtLeastThePause)
{
    bigtime_t before = system_time();
    EXPECT_EQ(snooze(2000), B_OK);
    bigtime_t after = system_time();
    EXPECT_GE(after - before, 2000);
}

TEST(SystemClock, TestClockInstalled_SystemTimeAndSnooze_GoThroughItUntilRemoved)
{
    ClockRestorer restorer;
    ScriptedClock clock;
    set_system_clock(&clock);

    EXPECT_EQ(system_time(), 1000);
    snooze(23333);
    snooze(-5);
    EXPECT_EQ(system_time(), 1000 + 23333);
    EXPECT_EQ(clock.mSleeps, (std::vector<bigtime_t>{23333, 0}));

    set_system_clock(nullptr);
    bigtime_t host = system_time();
    snooze(10);
    EXPECT_EQ(clock.mSleeps.size(), 2u);
    EXPECT_GE(system_time(), host);
}
