// The live key map, the key configuration window and key configuration documents.

#include "app/zuffApp.h"

#include "app/Documents.h"
#include "app/OwnFiles.h"
#include "controls/keyConfigWindow.h"
#include "controls/keyDocument.h"
#include "controls/keyMapper.h"
#include "controls/keyPresets.h"
#include "platform/app/AppDefs.h"
#include "platform/app/Messenger.h"
#include "platform/interface/FilePanel.h"
#include "platform/interface/Window.h"
#include "platform/storage/AppData.h"
#include "platform/storage/Entry.h"
#include "platform/storage/FindDirectory.h"
#include "protocol/MessageCodes.h"
#include "sim/zuffMoveThread.h"

#include <filesystem>
#include <system_error>

namespace {

const bigtime_t kKeyWindowLockPatience = 250000;

} // namespace

const char* zuffApp::keyConfigFileName() const
{
    const char* leaf = iPathKeyConfig.InitCheck() == B_OK ? iPathKeyConfig.Leaf() : nullptr;
    return leaf != nullptr ? leaf : "New";
}

bool zuffApp::keyConfigIsShipped() const
{
    BPath folder;
    BPath presets;
    if (iPathKeyConfig.InitCheck() != B_OK || iPathKeyConfig.GetParent(&folder) != B_OK ||
        find_app_data(kKeyPresetsFolder, &presets) != B_OK)
        return false;
    std::error_code error;
    return std::filesystem::equivalent(folder.Path(), presets.Path(), error);
}

void zuffApp::postKeyMapToKeyConfigWindow()
{
    if (iKeyConfigWindow == nullptr)
        return;
    BMessage keys(kMsgKeyMap);
    keys.AddPointer("keyMapper", iKeyMapper);
    keys.AddString("keyConfigFile", keyConfigFileName());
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
    // A shipped document stays as shipped, even where the player could write it: the keys go
    // into a document of the player's own.
    if (iPathKeyConfig.InitCheck() != B_OK || iKeyMapper == nullptr || keyConfigIsShipped()) {
        saveKeyConfigAs();
        return false;
    }
    // The document is replaced whole, or not at all: a failed write leaves the old one as
    // it was. The keys stay in play, but the key window is not told they were saved, so it
    // keeps its change and still asks before closing.
    status_t written = writeKeyDocument(*iKeyMapper, iPathKeyConfig.Path());
    if (written != B_OK) {
        saveFailed(iPathKeyConfig.Path(), written, "keyMapper");
        return false;
    }
    postKeyMapToKeyConfigWindow();
    return true;
}

void zuffApp::saveKeyConfigAs()
{
    offerDocumentPanel(iFpSaveKeyConfig, B_SAVE_PANEL, "saveFor", "keyMapper",
                       &zuffApp::getKeyConfigDir);
}

void zuffApp::initOpenKeyConfig()
{
    offerDocumentPanel(iFpOpenKeyConfig, B_OPEN_PANEL, "openFor", "KeyConfig",
                       &zuffApp::getKeyConfigDir);
}

bool zuffApp::getKeyConfigDir(BPath& out)
{
    // The player saves into a folder of their own, not among the shipped documents.
    if (iPathKeyConfig.InitCheck() == B_OK && !keyConfigIsShipped() &&
        iPathKeyConfig.GetParent(&out) == B_OK && out.InitCheck() == B_OK)
        return true;
    // The player's own documents folder, not the one beside the program, which is not
    // writable once installed. Nothing on disk is examined or made here.
    if (find_directory(B_USER_DATA_DIRECTORY, &out, false) != B_OK)
        return false;
    return out.Append(ownFiles::kKeyConfigs) == B_OK && out.InitCheck() == B_OK;
}

documentRefusal zuffApp::loadKeyConfig(const BMessage& document, const BEntry& entry)
{
    BPath path;
    entry.GetPath(&path);
    documentRefusal why = documentRefusal::kNone;
    keyMapper* loaded = keyMapperFromDocument(document, &why);
    if (loaded != nullptr && path.InitCheck() == B_OK) {
        iKeyMapper = loaded;
        iLKeyMappers.AddItem(loaded);
        iPathKeyConfig = path;
        writePrefs();
    } else {
        // Refused: the live map and the current document stay as they were.
        delete loaded;
        if (why == documentRefusal::kNone)
            why = documentRefusal::kCannotRead;
    }
    postKeyMapToKeyConfigWindow();
    BMessage keys(kMsgKeyMap);
    keys.AddPointer("keyMapper", iKeyMapper);
    keys.AddString("keyConfigFile", keyConfigFileName());
    if (iMoveThread != nullptr)
        iMoveThread->PostMessage(&keys);
    forwardToZuffWindows(&keys);
    return why;
}
