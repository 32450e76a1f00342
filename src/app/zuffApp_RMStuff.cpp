// The arena copies: taken in from the driver, lent to the game windows, destroyed once no
// window holds them and a newer one is current.

#include "app/zuffApp.h"

#include "display/zuffWindow.h"
#include "protocol/MessageCodes.h"
#include "sound/soundThread.h"
#include "world/gameObject.h"
#include "world/ringMaster.h"
#include "world/ship.h"

void zuffApp::newRingMaster(BMessage* message)
{
    void* pointer = nullptr;
    if (message->FindPointer("ringMaster", &pointer) != B_OK || pointer == nullptr)
        return;
    ringMaster* copy = static_cast<ringMaster*>(pointer);
    // The driver may have ticked on before it heard of the pause: its copies wait, so that
    // the windows show the picture they had when "Paused" came.
    if (isPaused()) {
        delete iRmArrivedWhilePaused;
        iRmArrivedWhilePaused = copy;
        return;
    }
    takeCopy(copy);
}

void zuffApp::takeCopy(ringMaster* copy)
{
    BList kept;
    while (!iLRingMasters.IsEmpty()) {
        rmCopy* record = static_cast<rmCopy*>(iLRingMasters.RemoveItem(static_cast<int32>(0)));
        if (record->iLHolders.IsEmpty())
            destroyCopyRecord(record);
        else
            kept.AddItem(record);
    }
    iLRingMasters.AddList(&kept);
    iLRingMasters.AddItem(new rmCopy{copy, BList()}, 0);
    iRmCurrent = copy;
    reportNewShip(copy);
    if (iGameOverWatch.snapshotArrived(*copy))
        recordScore(iGameOverWatch.score());
}

void zuffApp::reportNewShip(ringMaster* copy)
{
    // The ship replaced by a new game may still have reported its shields from the ticks
    // the driver ran before taking the new arena; the first copy of the new ship has the
    // last word, so the panel shows the ship in play.
    gameObject* input = copy->iGoInput;
    int32 inputId = input != nullptr ? input->iI16GoId : -1;
    if (inputId == iILastInputId)
        return;
    iILastInputId = inputId;
    if (input != nullptr && input->type() == ObjectKind::kShip)
        static_cast<ship*>(input)->reportShields();
}

void zuffApp::ringMasterRequested(BMessage* message)
{
    doneWithRingMaster(message);

    void* pointer = nullptr;
    if (message->FindPointer("zuffWindow", &pointer) != B_OK || pointer == nullptr)
        return;
    zuffWindow* window = static_cast<zuffWindow*>(pointer);
    if (iRmCurrent == nullptr)
        return;

    BMessage reply(kMsgNewSnapshot);
    reply.AddPointer("ringMaster", iRmCurrent);
    // A window that has closed meanwhile gets nothing and holds nothing.
    if (!postToWindow(window, &reply))
        return;

    int32 count = iLRingMasters.CountItems();
    for (int32 passed = 0; passed < count; passed++) {
        rmCopy* record = static_cast<rmCopy*>(iLRingMasters.FirstItem());
        if (record->iRm == iRmCurrent) {
            record->iLHolders.AddItem(window);
            return;
        }
        iLRingMasters.RemoveItem(static_cast<int32>(0));
        iLRingMasters.AddItem(record);
    }
}

void zuffApp::doneWithRingMaster(BMessage* message)
{
    void* window = nullptr;
    void* copy = nullptr;
    if (message->FindPointer("zuffWindow", &window) != B_OK ||
        message->FindPointer("ringMaster", &copy) != B_OK)
        return;
    rmCopy* record = copyRecordOf(static_cast<ringMaster*>(copy));
    if (record == nullptr)
        return;
    noteFrameDrawn(window);
    record->iLHolders.RemoveItem(window);
    if (record->iLHolders.IsEmpty() && record->iRm != iRmCurrent) {
        iLRingMasters.RemoveItem(record);
        destroyCopyRecord(record);
    }
}

// The sound player loads its effects once every game window has drawn: opening the sound
// library holds the dynamic loader, which the GL driver needs while it builds a window's
// first frame.
void zuffApp::noteFrameDrawn(void* window)
{
    if (iBEffectsAsked || iSoundThread == nullptr)
        return;
    bool allDrawn = true;
    for (int32 i = 0; i < iLZuffWindows.CountItems(); i++) {
        windowRecord* record = static_cast<windowRecord*>(iLZuffWindows.ItemAt(i));
        if (record->iWindow == window)
            record->iBDrawn = true;
        allDrawn = allDrawn && record->iBDrawn;
    }
    if (!allDrawn)
        return;
    iBEffectsAsked = true;
    BMessage load(kMsgLoadEffects);
    iSoundThread->PostMessage(&load);
}

void zuffApp::releaseAllHolds(zuffWindow* window)
{
    for (int32 i = iLRingMasters.CountItems() - 1; i >= 0; i--) {
        rmCopy* record = static_cast<rmCopy*>(iLRingMasters.ItemAt(i));
        while (record->iLHolders.RemoveItem(static_cast<void*>(window))) {
        }
        if (record->iLHolders.IsEmpty() && record->iRm != iRmCurrent) {
            iLRingMasters.RemoveItem(i);
            destroyCopyRecord(record);
        }
    }
}

rmCopy* zuffApp::copyRecordOf(ringMaster* copy) const
{
    for (int32 i = 0; i < iLRingMasters.CountItems(); i++) {
        rmCopy* record = static_cast<rmCopy*>(iLRingMasters.ItemAt(i));
        if (record->iRm == copy)
            return record;
    }
    return nullptr;
}

void zuffApp::destroyCopyRecord(rmCopy* record)
{
    delete record->iRm;
    delete record;
}
