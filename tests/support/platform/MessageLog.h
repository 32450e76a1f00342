#pragma once

// The messages that reached a looper, for a test to wait for and look at.

#include "Eventually.h"

#include "platform/app/Message.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

// Copies of the messages recorded, in the order they came; shared between the looper's
// thread, which records, and the test's, which waits and looks.
class MessageLog
{
public:
    void record(const BMessage& message);

    // Waits for the count-th message (from 1) with that code; a copy of it in found (when
    // given), or false when it has not come within the timeout.
    bool waitFor(uint32 what, BMessage* found = nullptr, int count = 1,
                 std::chrono::milliseconds timeout = kPatience);
    // Waits for the first message that matches and takes it out of the log; false when none
    // came within the timeout.
    bool take(const std::function<bool(const BMessage&)>& matches,
              std::chrono::milliseconds timeout = kPatience);

    int count(uint32 what) const;
    // Copies of the messages with that code, in order.
    std::vector<BMessage> with(uint32 what) const;
    size_t size() const;
    void clear();

private:
    mutable std::mutex mLock;
    std::condition_variable mChanged;
    std::vector<BMessage> mMessages;
};
