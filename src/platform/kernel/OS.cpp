/*
 * Reads the time and pauses threads through one shared clock pointer: while it is null both go to
 * the host, otherwise both go to the installed clock, so the two keep to the same time.
 */
#include "platform/kernel/OS.h"

#include <atomic>
#include <cerrno>
#include <ctime>

namespace {

std::atomic<SystemClock*> sInstalledClock{nullptr};

bigtime_t hostTime()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Rounds down to whole microseconds: 2 s and 1999 ns give 2000001.
    return bigtime_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

void hostSleep(bigtime_t microseconds)
{
    timespec remaining;
    remaining.tv_sec = microseconds / 1000000;
    // The remainder keeps tv_nsec under one second, as nanosleep requires: 1500000 becomes 1 s and
    // 500000000 ns.
    remaining.tv_nsec = long(microseconds % 1000000) * 1000;
    // A signal handled by the process must not cut the pause short.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

} // namespace

bigtime_t system_time()
{
    SystemClock* clock = sInstalledClock.load(std::memory_order_acquire);
    return clock ? clock->now() : hostTime();
}

status_t snooze(bigtime_t microseconds)
{
    if (microseconds < 0)
        microseconds = 0;
    SystemClock* clock = sInstalledClock.load(std::memory_order_acquire);
    if (clock)
        clock->sleep(microseconds);
    else
        hostSleep(microseconds);
    return B_OK;
}

void set_system_clock(SystemClock* clock)
{
    sInstalledClock.store(clock, std::memory_order_release);
}
