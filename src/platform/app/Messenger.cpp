/*
 * Resolves a handler or a looper to one target at construction, then leaves it to BLooper at each
 * send to find whether that looper still lives. The messenger holds plain pointers and owns
 * neither object. A failed construction leaves both null, which SendMessage reports as
 * B_BAD_PORT_ID.
 */
#include "platform/app/Messenger.h"

#include "platform/app/Looper.h"
#include "platform/app/Message.h"

BMessenger::BMessenger(const BHandler* handler, const BLooper* looper, status_t* result)
{
    status_t status = B_OK;
    BLooper* target = const_cast<BLooper*>(looper);
    BHandler* targetHandler = const_cast<BHandler*>(handler);
    if (targetHandler != nullptr) {
        BLooper* owner = targetHandler->Looper();
        // A looper given as the handler but attached to no looper is its own target.
        if (owner == nullptr)
            owner = dynamic_cast<BLooper*>(targetHandler);
        if (owner == nullptr)
            status = B_BAD_VALUE;
        else if (target != nullptr && target != owner)
            status = B_MISMATCHED_VALUES;
        target = owner;
    }
    if (status == B_OK && !BLooper::IsAlive(target))
        status = B_BAD_VALUE;
    if (status == B_OK) {
        mLooper = target;
        // A looper is its own handler: messages to it go to its preferred handler.
        mHandler = targetHandler == static_cast<BHandler*>(target) ? nullptr : targetHandler;
    }
    if (result != nullptr)
        *result = status;
}

bool BMessenger::IsValid() const
{
    return BLooper::IsAlive(mLooper);
}

status_t BMessenger::SendMessage(BMessage* message) const
{
    if (message == nullptr)
        return B_BAD_VALUE;
    if (mLooper == nullptr)
        return B_BAD_PORT_ID;
    status_t status = BLooper::PostMessageIfAlive(mLooper, message, mHandler);
    // Running out of memory stays distinct; every other failure reads as a target that is gone.
    return status == B_OK || status == B_NO_MEMORY ? status : B_BAD_PORT_ID;
}

status_t BMessenger::SendMessage(uint32 what) const
{
    BMessage message(what);
    return SendMessage(&message);
}

BLooper* BMessenger::Target(BHandler** handler) const
{
    if (handler != nullptr)
        *handler = mHandler;
    return mLooper;
}

bool BMessenger::operator==(const BMessenger& other) const
{
    // A looper passed as the handler equals the same looper passed alone, since both store a null
    // handler.
    return mLooper == other.mLooper && mHandler == other.mHandler;
}
