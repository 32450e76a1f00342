/*
 * Decides whether a message filter runs and what it answers. Apply checks AppliesTo first and
 * calls the virtual Filter only on a match, so a subclass or hook sees just the messages that pass
 * that check. In the other cases, and when no hook is set, the message goes on to dispatch.
 */
#include "platform/app/MessageFilter.h"

#include "platform/app/Message.h"

BMessageFilter::BMessageFilter(filter_hook hook) : mHook(hook) {}

// Clearing mAnyCommand matters even for a code of 0, since mWhat alone can't tell 0 from no code
// given.
BMessageFilter::BMessageFilter(uint32 what, filter_hook hook)
    : mWhat(what), mAnyCommand(false), mHook(hook)
{
}

BMessageFilter::BMessageFilter(message_delivery delivery, message_source source, uint32 what,
                               filter_hook hook)
    : mWhat(what), mAnyCommand(false), mDelivery(delivery), mSource(source), mHook(hook)
{
}

BMessageFilter::BMessageFilter(message_delivery delivery, message_source source, filter_hook hook)
    : mDelivery(delivery), mSource(source), mHook(hook)
{
}

filter_result BMessageFilter::Filter(BMessage* message, BHandler** target)
{
    if (mHook == nullptr)
        return B_DISPATCH_MESSAGE;
    return mHook(message, target, this);
}

bool BMessageFilter::AppliesTo(const BMessage* message) const
{
    // Every message here is local and programmed: nothing is dragged and dropped, and
    // nothing comes from another process.
    if (mDelivery == B_DROPPED_DELIVERY || mSource == B_REMOTE_SOURCE)
        return false;
    return mAnyCommand || message->what == mWhat;
}

filter_result BMessageFilter::Apply(BMessage* message, BHandler** target)
{
    if (!AppliesTo(message))
        return B_DISPATCH_MESSAGE;
    return Filter(message, target);
}
