#pragma once

// What controls and menu items share: a message, which the invoker owns, and a target to
// post copies of it to.

#include "platform/support/SupportDefs.h"

class BHandler;
class BLooper;
class BMessage;

class BInvoker
{
public:
    // Takes ownership of message (which may be null).
    explicit BInvoker(BMessage* message = nullptr) : mMessage(message) {}
    virtual ~BInvoker();
    BInvoker(const BInvoker&) = delete;
    BInvoker& operator=(const BInvoker&) = delete;

    // Takes ownership of message; the previous one is deleted.
    status_t SetMessage(BMessage* message);
    BMessage* Message() const { return mMessage; }
    uint32 Command() const;
    // A looper, or a handler that belongs to one; null means the invoker's own default.
    status_t SetTarget(BHandler* target);
    BHandler* Target() const { return mTarget; }

protected:
    // A copy of message (or of the invoker's own) with "when" and "source" added; false
    // when there is neither.
    bool stampedCopy(BMessage* message, const void* source, BMessage* copy) const;
    // Posts to the target, or to fallback when no target is set; B_BAD_PORT_ID when
    // there is nowhere to post.
    status_t deliver(BMessage* copy, BLooper* fallback) const;

private:
    BMessage* mMessage;
    BHandler* mTarget = nullptr;
};
