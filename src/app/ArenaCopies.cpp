#include "app/ArenaCopies.h"

#include "platform/app/Message.h"
#include "protocol/MessageCodes.h"
#include "world/gameObject.h"
#include "world/ringMaster.h"
#include "world/ship.h"

#include <utility>

ArenaCopies::ArenaCopies(BList& copies, ringMaster*& current, PostToWindow post)
    : mCopies(copies), mCurrent(current), mPost(std::move(post))
{
}

ArenaCopies::~ArenaCopies()
{
    delete mArrivedWhilePaused;
    while (!mCopies.IsEmpty())
        destroyRecord(static_cast<rmCopy*>(mCopies.RemoveItem(static_cast<int32>(0))));
}

ringMaster* ArenaCopies::arrived(BMessage* message, bool paused)
{
    void* pointer = nullptr;
    if (message->FindPointer("ringMaster", &pointer) != B_OK || pointer == nullptr)
        return nullptr;
    ringMaster* copy = static_cast<ringMaster*>(pointer);
    // The driver may have ticked on before it heard of the pause: its copies wait, so that
    // the windows show the picture they had when "Paused" came.
    if (paused) {
        delete mArrivedWhilePaused;
        mArrivedWhilePaused = copy;
        return nullptr;
    }
    take(copy);
    return copy;
}

ringMaster* ArenaCopies::takeWaiting()
{
    ringMaster* arrived = mArrivedWhilePaused;
    if (arrived == nullptr)
        return nullptr;
    mArrivedWhilePaused = nullptr;
    take(arrived);
    return arrived;
}

void ArenaCopies::take(ringMaster* copy)
{
    BList kept;
    while (!mCopies.IsEmpty()) {
        rmCopy* record = static_cast<rmCopy*>(mCopies.RemoveItem(static_cast<int32>(0)));
        if (record->iLHolders.IsEmpty())
            destroyRecord(record);
        else
            kept.AddItem(record);
    }
    mCopies.AddList(&kept);
    mCopies.AddItem(new rmCopy{copy, BList()}, 0);
    mCurrent = copy;
    reportNewShip(copy);
}

void ArenaCopies::reportNewShip(ringMaster* copy)
{
    // The ship replaced by a new game may still have reported its shields from the ticks
    // the driver ran before taking the new arena; the first copy of the new ship has the
    // last word, so the panel shows the ship in play.
    gameObject* input = copy->iGoInput;
    int32 inputId = input != nullptr ? input->iI16GoId : -1;
    if (inputId == mLastInputId)
        return;
    mLastInputId = inputId;
    if (input != nullptr && input->type() == ObjectKind::kShip)
        static_cast<ship*>(input)->reportShields();
}

void ArenaCopies::gameBegun(const ringMaster& arena)
{
    rmCopy* record = new rmCopy{new ringMaster(arena), BList()};
    mCopies.AddItem(record, 0);
    mCurrent = record->iRm;
}

void ArenaCopies::lendCurrent(BMessage* message)
{
    void* pointer = nullptr;
    if (message->FindPointer("zuffWindow", &pointer) != B_OK || pointer == nullptr)
        return;
    zuffWindow* window = static_cast<zuffWindow*>(pointer);
    if (mCurrent == nullptr)
        return;

    BMessage reply(kMsgNewSnapshot);
    reply.AddPointer("ringMaster", mCurrent);
    // A window that has closed meanwhile gets nothing and holds nothing.
    if (!mPost(window, &reply))
        return;

    int32 count = mCopies.CountItems();
    for (int32 passed = 0; passed < count; passed++) {
        rmCopy* record = static_cast<rmCopy*>(mCopies.FirstItem());
        if (record->iRm == mCurrent) {
            record->iLHolders.AddItem(window);
            return;
        }
        mCopies.RemoveItem(static_cast<int32>(0));
        mCopies.AddItem(record);
    }
}

bool ArenaCopies::giveBack(BMessage* message, void** window)
{
    void* copy = nullptr;
    if (message->FindPointer("zuffWindow", window) != B_OK ||
        message->FindPointer("ringMaster", &copy) != B_OK)
        return false;
    rmCopy* record = recordOf(static_cast<ringMaster*>(copy));
    if (record == nullptr)
        return false;
    record->iLHolders.RemoveItem(*window);
    if (record->iLHolders.IsEmpty() && record->iRm != mCurrent) {
        mCopies.RemoveItem(record);
        destroyRecord(record);
    }
    return true;
}

void ArenaCopies::releaseAllHolds(zuffWindow* window)
{
    for (int32 i = mCopies.CountItems() - 1; i >= 0; i--) {
        rmCopy* record = static_cast<rmCopy*>(mCopies.ItemAt(i));
        while (record->iLHolders.RemoveItem(static_cast<void*>(window))) {
        }
        if (record->iLHolders.IsEmpty() && record->iRm != mCurrent) {
            mCopies.RemoveItem(i);
            destroyRecord(record);
        }
    }
}

rmCopy* ArenaCopies::recordOf(ringMaster* copy) const
{
    for (int32 i = 0; i < mCopies.CountItems(); i++) {
        rmCopy* record = static_cast<rmCopy*>(mCopies.ItemAt(i));
        if (record->iRm == copy)
            return record;
    }
    return nullptr;
}

void ArenaCopies::destroyRecord(rmCopy* record)
{
    delete record->iRm;
    delete record;
}
