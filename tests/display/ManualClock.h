#pragma once

// A clock that stands still until the test moves it, installed as the system clock for its
// lifetime; a snooze on it moves it on at once by the time asked.

#include "platform/kernel/OS.h"

#include <atomic>

class ManualClock : public SystemClock
{
public:
    explicit ManualClock(bigtime_t start = 10000000) : mNow(start) { set_system_clock(this); }
    ~ManualClock() override { set_system_clock(nullptr); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    bigtime_t now() override { return mNow.load(); }
    void sleep(bigtime_t microseconds) override
    {
        mNow += microseconds;
        mSlept += microseconds;
    }

    void advance(bigtime_t microseconds) { mNow += microseconds; }
    // The time snoozed on this clock so far.
    bigtime_t slept() const { return mSlept.load(); }

private:
    std::atomic<bigtime_t> mNow;
    std::atomic<bigtime_t> mSlept{0};
};
