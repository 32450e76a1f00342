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
    // result, when given, is B_OK, or B_BAD_VALUE when neither names a live target.
    explicit BMessenger(const BHandler* handler, const BLooper* looper = nullptr,
                        status_t* result = nullptr);

    // Whether the target was alive when last looked at.
    bool IsValid() const;
    // Posts a copy of message to the target. Safe from any thread.
    status_t SendMessage(BMessage* message) const;
    status_t SendMessage(uint32 what) const;

    BLooper* Target(BHandler** handler) const;
    bool operator==(const BMessenger& other) const;
    bool operator!=(const BMessenger& other) const { return !(*this == other); }

private:
    BHandler* mHandler = nullptr;
    BLooper* mLooper = nullptr;
};
