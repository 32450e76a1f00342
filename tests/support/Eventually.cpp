/*
 * Polls a condition until it holds or the timeout has passed, looking at least once even when the
 * timeout is zero.
 */
#include "Eventually.h"

#include <algorithm>
#include <thread>

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        const Clock::time_point looked = Clock::now();
        if (condition())
            return true;
        const Clock::time_point now = Clock::now();
        if (now > deadline)
            return false;
        // Pauses as long as the look took, but at least 10 ms: a 40 ms look is followed by a 40 ms
        // sleep.
        std::this_thread::sleep_for(
            std::max<Clock::duration>(std::chrono::milliseconds(10), now - looked));
    }
}
