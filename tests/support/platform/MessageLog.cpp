/*
 * Keeps copies of messages in a vector, touched only with mLock held. record() appends and wakes
 * the waiters; waitFor() and take() search the log from its start at each look, so a message
 * recorded before the wait began counts too.
 */
#include "MessageLog.h"

void MessageLog::record(const BMessage& message)
{
    std::lock_guard<std::mutex> guard(mLock);
    mMessages.push_back(message);
    // Wakes every waiter, as each may be looking for a different message.
    mChanged.notify_all();
}

bool MessageLog::waitFor(uint32 what, BMessage* found, int count, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(mLock);
    auto seen = [&] {
        // Counts afresh at each look: with count 2 and codes A, B, A in the log, a wait for A
        // finds the third message.
        int matches = 0;
        for (const BMessage& message : mMessages) {
            if (message.what == what && ++matches == count) {
                if (found != nullptr)
                    *found = message;
                return true;
            }
        }
        return false;
    };
    return mChanged.wait_for(lock, timeout, seen);
}

// matches is called with mLock held, so it must not call back into this log: the mutex is not
// recursive.
bool MessageLog::take(const std::function<bool(const BMessage&)>& matches,
                      std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(mLock);
    auto taken = [&] {
        for (auto it = mMessages.begin(); it != mMessages.end(); ++it) {
            if (matches(*it)) {
                // erase invalidates the iterator, so the search ends here with one message
                // removed.
                mMessages.erase(it);
                return true;
            }
        }
        return false;
    };
    return mChanged.wait_for(lock, timeout, taken);
}

int MessageLog::count(uint32 what) const
{
    std::lock_guard<std::mutex> guard(mLock);
    int matches = 0;
    for (const BMessage& message : mMessages)
        matches += message.what == what ? 1 : 0;
    return matches;
}

std::vector<BMessage> MessageLog::with(uint32 what) const
{
    std::lock_guard<std::mutex> guard(mLock);
    std::vector<BMessage> found;
    for (const BMessage& message : mMessages) {
        if (message.what == what)
            found.push_back(message);
    }
    return found;
}

size_t MessageLog::size() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mMessages.size();
}

void MessageLog::clear()
{
    std::lock_guard<std::mutex> guard(mLock);
    mMessages.clear();
}
