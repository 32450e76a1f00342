#include "platform/app/LooperLock.h"

#include <algorithm>
#include <chrono>

namespace {

// Longer timeouts wait without a deadline, because adding a huge value to the current time could
// overflow the clock.
const bigtime_t kLongestTimeout = bigtime_t(1) << 50;

} // namespace

status_t LooperLock::acquire(bigtime_t timeout)
{
    return take(timeout, false);
}

void LooperLock::acquireEvenIfClosed()
{
    take(B_INFINITE_TIMEOUT, true);
}

status_t LooperLock::take(bigtime_t timeout, bool evenIfClosed)
{
    thread_id caller = find_thread(nullptr);
    std::unique_lock<std::mutex> guard(mMutex);
    if (mCount > 0 && mOwner == caller) {
        mCount++;
        return B_OK;
    }
    if (mClosed && !evenIfClosed)
        return B_BAD_VALUE;
    if (mCount == 0 && mWaiters.empty()) {
        mOwner = caller;
        mCount = 1;
        return B_OK;
    }

    mWaiters.push_back(Waiter{caller, evenIfClosed});
    auto held = [&] { return mCount > 0 && mOwner == caller; };
    auto answered = [&] { return held() || (mClosed && !evenIfClosed); };
    if (timeout >= kLongestTimeout) {
        mHandedOver.wait(guard, answered);
    } else {
        auto deadline =
            std::chrono::steady_clock::now() + std::chrono::microseconds(timeout < 0 ? 0 : timeout);
        mHandedOver.wait_until(guard, deadline, answered);
    }
    if (held()) {
        if (!mClosed || evenIfClosed)
            return B_OK;
        // Handed over just as the lock closed: pass it on to whoever may still take it.
        mCount = 0;
        handOver();
        return B_BAD_VALUE;
    }
    auto mine = std::find_if(mWaiters.begin(), mWaiters.end(),
                             [&](const Waiter& waiter) { return waiter.thread == caller; });
    if (mine != mWaiters.end())
        mWaiters.erase(mine);
    return mClosed && !evenIfClosed ? B_BAD_VALUE : B_TIMED_OUT;
}

void LooperLock::handOver()
{
    if (mWaiters.empty()) {
        mOwner = 0;
        return;
    }
    mOwner = mWaiters.front().thread;
    mCount = 1;
    mWaiters.pop_front();
    mHandedOver.notify_all();
}

void LooperLock::release()
{
    thread_id caller = find_thread(nullptr);
    std::lock_guard<std::mutex> guard(mMutex);
    if (mCount == 0 || mOwner != caller)
        return;
    if (--mCount > 0)
        return;
    handOver();
}

void LooperLock::close()
{
    std::lock_guard<std::mutex> guard(mMutex);
    mClosed = true;
    // Those who may not take it any more leave the queue, so it is never handed to them.
    mWaiters.erase(std::remove_if(mWaiters.begin(), mWaiters.end(),
                                  [](const Waiter& waiter) { return !waiter.evenIfClosed; }),
                   mWaiters.end());
    mHandedOver.notify_all();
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
