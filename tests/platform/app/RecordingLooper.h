#pragma once

// A looper that keeps what it handled, for tests: each message's code and its "sender" and
// "index" fields, whether the lock was held, and which thread it ran on. Every handled
// message releases `handled`; the destructor sets the flag it was given.

#include "platform/app/Looper.h"
#include "platform/app/Message.h"
#include "platform/kernel/OS.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

struct HandledMessage
{
    uint32 what;
    int32 sender;
    int32 index;
    bool locked;
    bool wasCurrent;
    thread_id thread;
};

class RecordingLooper : public BLooper
{
public:
    explicit RecordingLooper(std::atomic<bool>* destroyed = nullptr,
                             int32 capacity = B_LOOPER_PORT_DEFAULT_CAPACITY)
        : BLooper("recorder", B_NORMAL_PRIORITY, capacity), mDestroyed(destroyed)
    {
    }

    ~RecordingLooper() override
    {
        delete_sem(handled);
        if (mDestroyed)
            *mDestroyed = true;
    }

    void MessageReceived(BMessage* message) override
    {
        HandledMessage record{message->what,       -1, -1, IsLocked(), CurrentMessage() == message,
                              find_thread(nullptr)};
        message->FindInt32("sender", &record.sender);
        message->FindInt32("index", &record.index);
        if (onMessage)
            onMessage(message);
        {
            std::lock_guard<std::mutex> guard(mMutex);
            mHandled.push_back(record);
        }
        release_sem(handled);
    }

    bool QuitRequested() override { return mayQuit; }

    std::vector<HandledMessage> handledSoFar()
    {
        std::lock_guard<std::mutex> guard(mMutex);
        return mHandled;
    }

    // Waits for count more messages to be handled; false if they do not come in 10 s.
    bool waitForHandled(int32 count)
    {
        for (int32 i = 0; i < count; i++) {
            if (acquire_sem_timeout(handled, 10000000) != B_OK)
                return false;
        }
        return true;
    }

    sem_id handled = create_sem(0, "handled");
    std::atomic<bool> mayQuit{true};
    // Runs on the looper's thread for each message, before it is recorded.
    std::function<void(BMessage*)> onMessage;

private:
    std::atomic<bool>* mDestroyed;
    std::mutex mMutex;
    std::vector<HandledMessage> mHandled;
};
