/*
 * Holds an owned message and a target that is not owned, and posts stamped copies of the message.
 * stampedCopy fills a message supplied by the caller, then deliver picks the looper that queues
 * it.
 */
#include "platform/app/Invoker.h"

#include "platform/app/Looper.h"
#include "platform/app/Message.h"

BInvoker::~BInvoker()
{
    delete mMessage;
}

status_t BInvoker::SetMessage(BMessage* message)
{
    // Setting the message already held must not delete it.
    if (message != mMessage)
        delete mMessage;
    mMessage = message;
    return B_OK;
}

uint32 BInvoker::Command() const
{
    return mMessage != nullptr ? mMessage->what : 0;
}

status_t BInvoker::SetTarget(BHandler* target)
{
    mTarget = target;
    return B_OK;
}

bool BInvoker::stampedCopy(BMessage* message, const void* source, BMessage* copy) const
{
    BMessage* original = message != nullptr ? message : mMessage;
    if (original == nullptr)
        return false;
    *copy = *original;
    // The stamps go on the copy, so the invoker's own message does not collect them over repeated
    // use.
    copy->AddInt64("when", system_time());
    copy->AddPointer("source", source);
    return true;
}

status_t BInvoker::deliver(BMessage* copy, BLooper* fallback) const
{
    if (mTarget == nullptr)
        return fallback != nullptr ? fallback->PostMessage(copy) : B_BAD_PORT_ID;
    if (BLooper* looper = dynamic_cast<BLooper*>(mTarget))
        return looper->PostMessage(copy);
    if (mTarget->Looper() != nullptr)
        return mTarget->Looper()->PostMessage(copy, mTarget);
    return B_BAD_PORT_ID;
}
