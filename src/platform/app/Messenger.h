#pragma once

// Names where messages go: a looper, or a handler of a looper, that may be gone by the time
// a message is sent. Sending to a target that has gone fails quietly with B_BAD_PORT_ID.

#include "platform/support/SupportDefs.h"

class BHandler;
class BLooper;
class BMessage;

class BMessenger
{
public:
    BMessenger() = default;
    // A messenger to handler (in its looper), or to looper itself when handler is null.
    // result, when given, is B_OK; B_BAD_VALUE when neither names a live target (the
    // messenger is then empty); B_MISMATCHED_VALUES when handler belongs to another looper.
    explicit BMessenger(const BHandler* handler, const BLooper* looper = nullptr,
                        status_t* result = nullptr);

    // Whether the target looper lives and has not begun to quit. Never waits on its lock.
    bool IsValid() const;
    // Posts a copy of message to the target, without waiting for room in its queue. Safe
    // from any thread. B_BAD_VALUE for a null message, B_BAD_PORT_ID when the target is gone.
    status_t SendMessage(BMessage* message) const;
    status_t SendMessage(uint32 what) const;

    BLooper* Target(BHandler** handler) const;
    bool operator==(const BMessenger& other) const;
    bool operator!=(const BMessenger& other) const { return !(*this == other); }

private:
    BHandler* mHandler = nullptr;
    BLooper* mLooper = nullptr;
};
