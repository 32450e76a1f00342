// The live key map and the key configuration window; the key configuration documents are
// DocumentKeeper's.

#include "app/zuffApp.h"

#include "controls/keyConfigWindow.h"
#include "controls/keyMapper.h"
#include "platform/app/Message.h"
#include "platform/storage/Entry.h"
#include "protocol/MessageCodes.h"
#include "sim/zuffMoveThread.h"

namespace {

const bigtime_t kKeyWindowLockPatience = 250000;

} // namespace

void zuffApp::postKeyMapToKeyConfigWindow()
{
    if (iKeyConfigWindow == nullptr)
        return;
    BMessage keys(kMsgKeyMap);
    keys.AddPointer("keyMapper", iKeyMapper);
    keys.AddString("keyConfigFile", iDkDocuments.keyConfigFileName());
    postIfAlive(iKeyConfigWindow, &keys);
}

void zuffApp::showKeyConfigWindow()
{
    // A window that does not answer in time may be waiting for room in this application's
    // queue; the player can ask again.
    if (iKeyConfigWindow == nullptr ||
        BLooper::LockLooper(iKeyConfigWindow, kKeyWindowLockPatience) != B_OK)
        return;
    if (!iKeyConfigWindow->IsActive()) {
        postKeyMapToKeyConfigWindow();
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

bool zuffApp::saveKeyConfig()
{
    return iDkDocuments.saveKeyConfig();
}

void zuffApp::saveKeyConfigAs()
{
    iDkDocuments.saveKeyConfigAs();
}

void zuffApp::initOpenKeyConfig()
{
    iDkDocuments.initOpenKeyConfig();
}

bool zuffApp::getKeyConfigDir(BPath& out)
{
    return iDkDocuments.getKeyConfigDir(out);
}

documentRefusal zuffApp::loadKeyConfig(const BMessage& document, const BEntry& entry)
{
    documentRefusal why = iDkDocuments.loadKeyConfig(document, entry);
    postKeyMapToKeyConfigWindow();
    BMessage keys(kMsgKeyMap);
    keys.AddPointer("keyMapper", iKeyMapper);
    keys.AddString("keyConfigFile", iDkDocuments.keyConfigFileName());
    if (iMoveThread != nullptr)
        iMoveThread->PostMessage(&keys);
    forwardToZuffWindows(&keys);
    return why;
}
