/*
 * A recursive lock built from a mutex, an owner and a nesting count. The mutex is held only while
 * these fields are examined or changed, not for the duration of a hold. Both release and close
 * signal the same condition, and a woken waiter rechecks whether it got the lock or a refusal.
 */
#include "platform/app/LooperLock.h"

#include <chrono>

namespace {

// Longer timeouts wait without a deadline, because adding a huge value to the current time could
// overflow the clock.
const bigtime_t kLongestTimeout = bigtime_t(1) << 50;

} // namespace

status_t LooperLock::acquire(bigtime_t timeout)
{
    thread_id caller = find_thread(nullptr);
    std::unique_lock<std::mutex> guard(mMutex);
    // Tested before mClosed, so a holder can still nest while the looper is quitting.
    if (mCount > 0 && mOwner == caller) {
        mCount++;
        return B_OK;
    }
    auto mayTake = [&] { return mClosed || mCount == 0; };
    if (timeout >= kLongestTimeout) {
        mFreed.wait(guard, mayTake);
    } else {
        auto deadline =
            std::chrono::steady_clock::now() + std::chrono::microseconds(timeout < 0 ? 0 : timeout);
        if (!mFreed.wait_until(guard, deadline, mayTake))
            return B_TIMED_OUT;
    }
    if (mClosed)
        return B_BAD_VALUE;
    mOwner = caller;
    mCount = 1;
    return B_OK;
}

void LooperLock::acquireEvenIfClosed()
{
    thread_id caller = find_thread(nullptr);
    std::unique_lock<std::mutex> guard(mMutex);
    if (mCount > 0 && mOwner == caller) {
        mCount++;
        return;
    }
    mFreed.wait(guard, [&] { return mCount == 0; });
    mOwner = caller;
    mCount = 1;
}

void LooperLock::release()
{
    thread_id caller = find_thread(nullptr);
    {
        std::lock_guard<std::mutex> guard(mMutex);
        if (mCount == 0 || mOwner != caller)
            return;
        // Only the outermost release frees the lock: a count of 2 drops to 1 and the caller
        // remains the owner.
        if (--mCount > 0)
            return;
        mOwner = 0;
    }
    mFreed.notify_all();
}

void LooperLock::close()
{
    {
        std::lock_guard<std::mutex> guard(mMutex);
        mClosed = true;
    }
    mFreed.notify_all();
}

bool LooperLock::isHeldByCaller() const
{
    thread_id caller = find_thread(nullptr);
    std::lock_guard<std::mutex> guard(mMutex);
    return mCount > 0 && mOwner == caller;
}

int32 LooperLock::count() const
{
    std::lock_guard<std::mutex> guard(mMutex);
    return mCount;
}
