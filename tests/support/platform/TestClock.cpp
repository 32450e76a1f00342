/*
 * Time lives in an atomic and the list of pauses behind a mutex. sleep notes the pause before it
 * moves the time, so another thread may see the pause listed while now() is still old.
 */
#include "TestClock.h"

#include <numeric>

TestClock::TestClock(bigtime_t start) : mNow(start)
{
    set_system_clock(this);
}

TestClock::~TestClock()
{
    set_system_clock(nullptr);
}

void TestClock::sleep(bigtime_t microseconds)
{
    {
        std::lock_guard<std::mutex> guard(mSleepsLock);
        mSleeps.push_back(microseconds);
    }
    mNow += microseconds;
}

std::vector<bigtime_t> TestClock::sleeps() const
{
    std::lock_guard<std::mutex> guard(mSleepsLock);
    return mSleeps;
}

bigtime_t TestClock::slept() const
{
    std::lock_guard<std::mutex> guard(mSleepsLock);
    return std::accumulate(mSleeps.begin(), mSleeps.end(), bigtime_t(0));
}
