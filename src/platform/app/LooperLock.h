#pragma once

// Inside the platform layer: a looper's recursive lock. It outlives its looper while
// threads still wait on it (they hold it by shared_ptr), so deleting a looper wakes them
// with a refusal instead of leaving them on freed memory.
//
// The lock is handed over in the order the threads asked for it: when the holder lets go
// while others wait, the first of them holds it at once, and a holder that asks again
// queues behind them. A loop that keeps posting itself work therefore cannot shut out a
// thread that locks it from outside.

#include "platform/kernel/OS.h"

#include <condition_variable>
#include <deque>
#include <mutex>

class LooperLock
{
public:
    // Blocks until the calling thread holds the lock; a holder nests. B_TIMED_OUT after
    // timeout microseconds; B_BAD_VALUE once closed (a holder still nests then).
    status_t acquire(bigtime_t timeout = B_INFINITE_TIMEOUT);
    // Like acquire, but also once closed: for the last word of a loop that is ending.
    void acquireEvenIfClosed();
    // One level of the caller's hold; ignored from a thread that does not hold it.
    void release();
    // Refuses every new holder from now on and wakes those waiting.
    void close();

    bool isHeldByCaller() const;
    // Nesting depth of the current holder; 0 when free.
    int32 count() const;

private:
    status_t take(bigtime_t timeout, bool evenIfClosed);
    // With mMutex held and the lock just let go: the first waiter holds it now.
    void handOver();

    struct Waiter
    {
        thread_id thread;
        bool evenIfClosed;
    };

    mutable std::mutex mMutex;
    std::condition_variable mHandedOver;
    std::deque<Waiter> mWaiters; // in the order they asked
    thread_id mOwner = 0;
    int32 mCount = 0;
    bool mClosed = false;
};
