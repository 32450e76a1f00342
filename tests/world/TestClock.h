#pragma once

#include "platform/kernel/OS.h"

#include <atomic>

// A clock that stands still until the test moves it; installed as the system clock for
// its lifetime. snooze() on it advances it at once instead of sleeping.
class TestClock : public SystemClock
{
public:
    explicit TestClock(bigtime_t start = 10000000);
    ~TestClock() override;
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;

    bigtime_t now() override { return mNow.load(); }
    void sleep(bigtime_t microseconds) override { mNow += microseconds; }

    void set(bigtime_t time) { mNow = time; }
    void advance(bigtime_t microseconds) { mNow += microseconds; }

private:
    std::atomic<bigtime_t> mNow;
};
