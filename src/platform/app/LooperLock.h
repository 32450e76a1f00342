#pragma once

// Inside the platform layer: a looper's recursive lock. It outlives its looper while
// threads still wait on it (they hold it by shared_ptr), so deleting a looper wakes them
// with a refusal instead of leaving them on freed memory.

#include "platform/kernel/OS.h"

#include <condition_variable>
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
    mutable std::mutex mMutex;
    std::condition_variable mFreed;
    thread_id mOwner = 0;
    int32 mCount = 0;
    bool mClosed = false;
};
