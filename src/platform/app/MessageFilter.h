#pragma once

// A filter that sees a message before the window hands it to its handler, and may let it
// through or skip it. Filters are added to a window (every message the window dispatches)
// or to a view (the messages dispatched to that view).

#include "platform/support/SupportDefs.h"

class BHandler;
class BMessage;
class BMessageFilter;

enum filter_result
{
    B_SKIP_MESSAGE = 0,
    B_DISPATCH_MESSAGE = 1,
};

enum message_delivery
{
    B_ANY_DELIVERY = 0,
    B_DROPPED_DELIVERY = 1,
    B_PROGRAMMED_DELIVERY = 2,
};

enum message_source
{
    B_ANY_SOURCE = 0,
    B_REMOTE_SOURCE = 1,
    B_LOCAL_SOURCE = 2,
};

// The hook may change *target to hand the message to another handler.
typedef filter_result (*filter_hook)(BMessage* message, BHandler** target, BMessageFilter* filter);

class BMessageFilter
{
public:
    // Filters every message.
    explicit BMessageFilter(filter_hook hook = nullptr);
    // Filters the messages with that code only.
    BMessageFilter(uint32 what, filter_hook hook = nullptr);
    BMessageFilter(message_delivery delivery, message_source source, uint32 what,
                   filter_hook hook = nullptr);
    BMessageFilter(message_delivery delivery, message_source source, filter_hook hook = nullptr);
    virtual ~BMessageFilter() = default;

    // Called for each message this filter applies to; the base calls the hook, or lets the
    // message through when there is none.
    virtual filter_result Filter(BMessage* message, BHandler** target);

    // Whether this filter applies to the message (its code, when one was given).
    bool AppliesTo(const BMessage* message) const;
    // Runs the filter when it applies; B_DISPATCH_MESSAGE otherwise.
    filter_result Apply(BMessage* message, BHandler** target);

    uint32 Command() const { return mWhat; }
    bool FiltersAnyCommand() const { return mAnyCommand; }
    message_delivery MessageDelivery() const { return mDelivery; }
    message_source MessageSource() const { return mSource; }
    filter_hook FilterFunction() const { return mHook; }

    // The handler the filter was added to, or null.
    BHandler* Owner() const { return mOwner; }
    void SetOwner(BHandler* owner) { mOwner = owner; }

private:
    uint32 mWhat = 0;
    bool mAnyCommand = true;
    message_delivery mDelivery = B_ANY_DELIVERY;
    message_source mSource = B_ANY_SOURCE;
    filter_hook mHook = nullptr;
    BHandler* mOwner = nullptr;
};
