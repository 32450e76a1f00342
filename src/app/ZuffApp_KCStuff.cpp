// The live key map and the key configuration window.

#include "app/zuffApp.h"

#include "controls/keyConfigWindow.h"
#include "controls/keyMapper.h"
#include "protocol/MessageCodes.h"
#include "sim/zuffMoveThread.h"

namespace {

const bigtime_t kKeyWindowLockPatience = 250000;

} // namespace

void zuffApp::showKeyConfigWindow()
{
    // A window that does not answer in time may be waiting for room in this application's
    // queue; the player can ask again.
    if (iKeyConfigWindow == nullptr ||
        BLooper::LockLooper(iKeyConfigWindow, kKeyWindowLockPatience) != B_OK)
        return;
    if (!iKeyConfigWindow->IsActive()) {
        BMessage keys(kMsgKeyMap);
        keys.AddPointer("keyMapper", iKeyMapper);
        const char* leaf = iPathKeyConfig.InitCheck() == B_OK ? iPathKeyConfig.Leaf() : nullptr;
        keys.AddString("keyConfigFile", leaf != nullptr ? leaf : "New");
        iKeyConfigWindow->PostMessage(&keys);
        iKeyConfigWindow->Activate(true);
        if (iKeyConfigWindow->IsHidden())
            iKeyConfigWindow->Show();
    }
    iKeyConfigWindow->Unlock();
}

void zuffApp::newKeyMapper(BMessage* message)
{
    void* pointer = nullptr;
    if (message->FindPointer("keyMapper", &pointer) != B_OK || pointer == nullptr)
        return;
    // The map it replaces stays alive: the driver and the windows read it until their own
    // 'kymp' arrives.
    iKeyMapper = static_cast<keyMapper*>(pointer);
    if (!iLKeyMappers.HasItem(iKeyMapper))
        iLKeyMappers.AddItem(iKeyMapper);
    message->what = kMsgKeyMap;
    if (iMoveThread != nullptr)
        iMoveThread->PostMessage(message);
    forwardToZuffWindows(message);
}
