#pragma once

// The system clock a test controls.

#include "platform/kernel/OS.h"

#include <atomic>
#include <mutex>
#include <vector>

// A clock that stands still until the test moves it, installed as the system clock for its
// lifetime. A snooze on it moves it on at once by the time asked and is noted, so that a
// paced loop runs at full speed while every pause it asks for can be checked. Safe to read
// and move from any thread.
class TestClock : public SystemClock
{
public:
    explicit TestClock(bigtime_t start = 10000000);
    ~TestClock() override;
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;

    bigtime_t now() override { return mNow.load(); }
    void sleep(bigtime_t microseconds) override;

    void set(bigtime_t time) { mNow = time; }
    void advance(bigtime_t microseconds) { mNow += microseconds; }

    // The pauses snoozed on this clock, in order, and their sum.
    std::vector<bigtime_t> sleeps() const;
    bigtime_t slept() const;

private:
    std::atomic<bigtime_t> mNow;
    mutable std::mutex mSleepsLock;
    std::vector<bigtime_t> mSleeps;
};
