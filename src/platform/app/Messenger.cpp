#include "platform/app/Messenger.h"

#include "platform/app/Looper.h"
#include "platform/app/Message.h"

BMessenger::BMessenger(const BHandler* handler, const BLooper* looper, status_t* result)
{
    mHandler = const_cast<BHandler*>(handler);
    mLooper = const_cast<BLooper*>(looper);
    if (mLooper == nullptr && mHandler != nullptr)
        mLooper = mHandler->Looper();
    if (mLooper == nullptr && mHandler != nullptr)
        mLooper = dynamic_cast<BLooper*>(mHandler);
    if (mHandler == static_cast<BHandler*>(mLooper))
        mHandler = nullptr;
    if (result != nullptr)
        *result = mLooper != nullptr ? B_OK : B_BAD_VALUE;
}

bool BMessenger::IsValid() const
{
    return mLooper != nullptr && BLooper::LockLooper(mLooper, 0) != B_BAD_VALUE &&
           (mLooper->Unlock(), true);
}

status_t BMessenger::SendMessage(BMessage* message) const
{
    if (mLooper == nullptr || message == nullptr)
        return B_BAD_PORT_ID;
    status_t status = BLooper::PostMessageIfAlive(mLooper, message);
    return status == B_OK ? B_OK : B_BAD_PORT_ID;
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
    return mLooper == other.mLooper && mHandler == other.mHandler;
}
