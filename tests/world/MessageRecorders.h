#pragma once

#include "platform/app/Application.h"
#include "platform/app/Message.h"
#include "sound/soundThread.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// Copies of the messages a looper received, in arrival order; safe across threads.
class MessageLog
{
public:
    void add(const BMessage& message);
    std::vector<BMessage> with(uint32 what) const;
    size_t size() const;
    void clear();
    // Waits, in real time, until a message with the code has arrived.
    bool waitFor(uint32 what, int32 marker);

private:
    mutable std::mutex mLock;
    std::condition_variable mArrived;
    std::vector<BMessage> mMessages;
};

// Posts a marker to the looper and waits for it, so that everything posted to it before
// has been received. The marker itself is not kept in the log.
bool drain(BLooper& looper, MessageLog& log);

// The application, run on a thread of its own, keeping every message it gets.
class RecordingApplication : public BApplication
{
public:
    RecordingApplication();
    void MessageReceived(BMessage* message) override;
    MessageLog log;
};

// The real sound player, keeping the requests it gets instead of playing them.
class RecordingSoundPlayer : public soundThread
{
public:
    void MessageReceived(BMessage* message) override;
    MessageLog log;
};

// Starts a recording application and sound player, registers the player with the game
// objects, and ends both again.
class RecordedMessages
{
public:
    RecordedMessages();
    ~RecordedMessages();
    RecordedMessages(const RecordedMessages&) = delete;
    RecordedMessages& operator=(const RecordedMessages&) = delete;

    // Everything posted so far has arrived in the two logs.
    void settle();
    MessageLog& application() { return mApplication->log; }
    MessageLog& sounds() { return mSounds->log; }
    // The "sound" values of the 'play' requests, in order.
    std::vector<int16> soundsPlayed();

private:
    RecordingApplication* mApplication;
    RecordingSoundPlayer* mSounds;
    std::thread mApplicationThread;
};
