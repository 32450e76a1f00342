#pragma once

// Inside the platform layer: a looper's message queue, first in, first out, with a
// capacity that holds posters back.

#include "platform/support/SupportDefs.h"

#include <condition_variable>
#include <deque>
#include <mutex>

class BHandler;
class BMessage;

struct QueuedMessage
{
    BMessage* message = nullptr; // owned by the queue while queued
    BHandler* handler = nullptr; // null: the looper itself
};

class LooperQueue
{
public:
    explicit LooperQueue(int32 capacity);
    ~LooperQueue();
    LooperQueue(const LooperQueue&) = delete;
    LooperQueue& operator=(const LooperQueue&) = delete;

    // Appends, waiting while the queue is full unless mayOverfill. B_ERROR once closed;
    // the message then stays the caller's.
    status_t push(const QueuedMessage& entry, bool mayOverfill);
    // Takes the oldest message, waiting for one; false once closed.
    bool pop(QueuedMessage* entry);
    // Ends the queue: waiting posters and the loop wake up, and nothing more comes in.
    void close();
    // Deletes every message still queued.
    void discardAll();
    int32 count() const;
    bool isClosed() const;

private:
    mutable std::mutex mMutex;
    std::condition_variable mChanged;
    std::deque<QueuedMessage> mEntries;
    size_t mCapacity;
    bool mClosed = false;
};
