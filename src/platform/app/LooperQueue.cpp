/*
 * A bounded queue passing message ownership from posters to the loop. One condition variable
 * serves both full-queue and empty-queue waits, so changes wake all waiters and each rechecks its
 * own condition. After close, push and pop both fail, and leftovers wait for discardAll.
 */
#include "platform/app/LooperQueue.h"

#include "platform/app/Message.h"

LooperQueue::LooperQueue(int32 capacity) : mCapacity(capacity < 1 ? 1 : size_t(capacity)) {}

LooperQueue::~LooperQueue()
{
    discardAll();
}

status_t LooperQueue::push(const QueuedMessage& entry, bool mayOverfill)
{
    {
        std::unique_lock<std::mutex> guard(mMutex);
        if (!mayOverfill)
            mChanged.wait(guard, [&] { return mClosed || mEntries.size() < mCapacity; });
        // Applies to overfilling posters too, since they skip the wait above.
        if (mClosed)
            return B_ERROR;
        mEntries.push_back(entry);
    }
    mChanged.notify_all();
    return B_OK;
}

bool LooperQueue::pop(QueuedMessage* entry)
{
    {
        std::unique_lock<std::mutex> guard(mMutex);
        mChanged.wait(guard, [&] { return mClosed || !mEntries.empty(); });
        // Checked before the entries, so closing stops the loop even with messages still queued.
        if (mClosed)
            return false;
        *entry = mEntries.front();
        mEntries.pop_front();
    }
    mChanged.notify_all();
    return true;
}

void LooperQueue::close()
{
    {
        std::lock_guard<std::mutex> guard(mMutex);
        mClosed = true;
    }
    mChanged.notify_all();
}

void LooperQueue::discardAll()
{
    // Swapping the entries out lets the messages be deleted without holding the mutex.
    std::deque<QueuedMessage> left;
    {
        std::lock_guard<std::mutex> guard(mMutex);
        left.swap(mEntries);
    }
    mChanged.notify_all();
    for (QueuedMessage& entry : left)
        delete entry.message;
}

int32 LooperQueue::count() const
{
    std::lock_guard<std::mutex> guard(mMutex);
    return int32(mEntries.size());
}

bool LooperQueue::isClosed() const
{
    std::lock_guard<std::mutex> guard(mMutex);
    return mClosed;
}
