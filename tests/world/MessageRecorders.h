#pragma once

// What the game objects post, caught on its way: a recording application and sound player
// on threads of their own.

#include "MessageLog.h"
#include "RecordingApplication.h"

#include "sound/soundThread.h"

#include <vector>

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
    MessageLog& application() { return mApplication.log(); }
    MessageLog& sounds() { return mSounds->log; }
    // The "sound" values of the 'play' requests, in order.
    std::vector<int16> soundsPlayed();
    // The "shields" values of the 'shld' reports that have arrived once settled, in order.
    std::vector<float> shieldsReported();

private:
    ApplicationThread mApplication;
    RecordingSoundPlayer* mSounds;
};
