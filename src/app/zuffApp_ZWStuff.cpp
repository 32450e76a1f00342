// The list of open game windows, in the order they were opened, and the window
// configuration documents that save and restore them.

#include "app/zuffApp.h"

#include "app/OwnFiles.h"
#include "app/WindowDocumentLimits.h"
#include "app/WindowPlacement.h"
#include "display/zuffControlWindow.h"
#include "display/zuffWindow.h"
#include "platform/app/AppDefs.h"
#include "platform/interface/DisplayLink.h"
#include "platform/interface/FilePanel.h"
#include "platform/storage/FileReplacement.h"
#include "platform/storage/FindDirectory.h"
#include "platform/storage/StorageDefs.h"
#include "platform/support/Rect.h"
#include "protocol/MessageCodes.h"

#include <cstring>

namespace {

const BRect kDefaultWindowFrame(200, 50, 550, 400);
char kWindowTitle[] = "Quellorbs!";
// A window drawing a frame lets go of its lock within a frame period or so.
const bigtime_t kWindowLockPatience = 250000;

// A leaf name that stays in its folder.
bool isLeafName(const char* name)
{
    return name != nullptr && name[0] != '\0' && std::strchr(name, '/') == nullptr &&
           std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

} // namespace

void zuffApp::newZuffWindow()
{
    newZuffWindow(new zuffWindow(kDefaultWindowFrame, kWindowTitle, getCurrentRm(), iKeyMapper));
}

void zuffApp::anotherZuffWindow()
{
    if (!iBrLastOpenedFrame.IsValid()) {
        newZuffWindow();
        return;
    }
    BRect frame = cascadedWindowFrame(iBrLastOpenedFrame, display_link().screenFrame());
    newZuffWindow(new zuffWindow(frame, kWindowTitle, getCurrentRm(), iKeyMapper));
}

void zuffApp::newZuffWindow(zuffWindow* window)
{
    if (window == nullptr)
        return;
    iLZuffWindows.AddItem(new windowRecord{window, BMessage(), false, window->GetID(), false});
    // Read before Show: from then on the window runs, and the player may move it.
    iBrLastOpenedFrame = window->Frame();
    window->Show();
    // Posted before the window's first copy, which answers a request not yet handled.
    if (iBSmoothMode)
        postSmoothModeTo(window);
    if (!iPoOptions.values().hudInNewWindows) {
        BMessage hud(kMsgShowHud);
        hud.AddBool("shown", false);
        postToWindow(window, &hud);
    }
    if (isPaused()) {
        BMessage paused(kMsgPause);
        paused.AddBool("paused", true);
        postToWindow(window, &paused);
    }
    if (iBWatchingReplay) {
        BMessage state(kMsgReplayState);
        state.AddInt32("speed", iIReplaySpeed);
        state.AddBool("ended", iBReplayEnded);
        state.AddInt32("parted", iIReplayParted);
        postToWindow(window, &state);
    }
    iTpTogether.windowOpened(window);
}

void zuffApp::removeZuffWindow(BMessage* message)
{
    int32 id = 0;
    if (message->FindInt32("iIZwID", &id) != B_OK)
        return;
    for (int32 i = iLZuffWindows.CountItems() - 1; i >= 0; i--) {
        windowRecord* record = static_cast<windowRecord*>(iLZuffWindows.ItemAt(i));
        if (record->iIId != id)
            continue;
        // A closing window draws no more, so the copy it held is free again.
        iAcCopies.releaseAllHolds(record->iWindow);
        iLZuffWindows.RemoveItem(i);
        delete record;
    }
}

bool zuffApp::closeZuffWindows()
{
    while (!iLZuffWindows.IsEmpty()) {
        windowRecord* record = static_cast<windowRecord*>(iLZuffWindows.FirstItem());
        zuffWindow* window = record->iWindow;
        status_t locked = BLooper::LockLooper(window, kWindowLockPatience);
        if (locked == B_TIMED_OUT)
            return false;
        // Any other refusal means the window has already quit on its own (its 'zwqt' is
        // still on the way): nothing is left to close, and the others must still be closed
        // before the copies they draw go.
        if (locked != B_OK) {
            iAcCopies.releaseAllHolds(window);
            iLZuffWindows.RemoveItem(static_cast<int32>(0));
            delete record;
            continue;
        }
        if (!window->QuitRequested()) {
            window->Unlock();
            return false;
        }
        window->Quit();
        iAcCopies.releaseAllHolds(window);
        iLZuffWindows.RemoveItem(static_cast<int32>(0));
        delete record;
    }
    return true;
}

bool zuffApp::postToWindow(zuffWindow* window, BMessage* message)
{
    return postIfAlive(window, message);
}

void zuffApp::forwardToZuffWindows(BMessage* message)
{
    for (int32 i = 0; i < iLZuffWindows.CountItems(); i++)
        postToWindow(static_cast<windowRecord*>(iLZuffWindows.ItemAt(i))->iWindow, message);
}

void zuffApp::setSmoothMode(bool smooth)
{
    if (smooth == iBSmoothMode)
        return;
    iBSmoothMode = smooth;
    for (int32 i = 0; i < iLZuffWindows.CountItems(); i++)
        postSmoothModeTo(static_cast<windowRecord*>(iLZuffWindows.ItemAt(i))->iWindow);
}

void zuffApp::postSmoothModeTo(zuffWindow* window)
{
    BMessage mode(kMsgSmoothMode);
    mode.AddBool("smooth", iBSmoothMode);
    mode.AddFloat("refresh rate", display_link().refreshRate());
    postToWindow(window, &mode);
}

void zuffApp::initSaveWindowConfig()
{
    for (int32 i = 0; i < iLZuffWindows.CountItems(); i++) {
        windowRecord* record = static_cast<windowRecord*>(iLZuffWindows.ItemAt(i));
        record->iBArchived = false;
        BMessage request(kMsgArchiveRequest);
        postToWindow(record->iWindow, &request);
    }
}

void zuffApp::saveZuffWindowConfig(BMessage* message)
{
    void* window = nullptr;
    if (message->FindPointer("zuffWindow", &window) == B_OK) {
        for (int32 i = 0; i < iLZuffWindows.CountItems(); i++) {
            windowRecord* record = static_cast<windowRecord*>(iLZuffWindows.ItemAt(i));
            if (record->iWindow != window)
                continue;
            record->iMArchive = *message;
            record->iBArchived = true;
        }
    }
    for (int32 i = 0; i < iLZuffWindows.CountItems(); i++)
        if (!static_cast<windowRecord*>(iLZuffWindows.ItemAt(i))->iBArchived)
            return;

    offerWindowConfigSavePanel();
}

void zuffApp::offerWindowConfigSavePanel()
{
    offerDocumentPanel(iFpSaveWindowConfig, B_SAVE_PANEL, "saveFor", "WindowConfig",
                       &zuffApp::getWindowConfigDir);
}

bool zuffApp::writeWindowConfig(BMessage* message)
{
    entry_ref directory;
    const char* name = nullptr;
    if (message->FindRef("directory", &directory) != B_OK ||
        message->FindString("name", &name) != B_OK || !isLeafName(name))
        return false;
    BPath path(directory.path().c_str(), name);
    if (path.InitCheck() != B_OK)
        return false;

    BMessage document(kMsgWindowConfig);
    for (int32 i = 0; i < iLZuffWindows.CountItems(); i++) {
        windowRecord* record = static_cast<windowRecord*>(iLZuffWindows.ItemAt(i));
        if (record->iBArchived)
            document.AddMessage("zuffWindow", &record->iMArchive);
    }
    if (iControlWindow != nullptr) {
        // The frame may be read from any thread; the panel's lock is not needed.
        BRect panel = iControlWindow->Frame();
        document.AddInt32("zuffControlWindowX", static_cast<int32>(panel.left));
        document.AddInt32("zuffControlWindowY", static_cast<int32>(panel.top));
    }

    // A failed write leaves the file there as it was, and the current document too.
    status_t written = replace_file(path.Path(), document);
    if (written != B_OK) {
        saveFailed(path.Path(), written, "WindowConfig");
        return false;
    }
    iPathWindowConfig = path;
    writePrefs();
    return true;
}

void zuffApp::initLoadWindowConfig()
{
    offerDocumentPanel(iFpLoadWindowConfig, B_OPEN_PANEL, "openFor", "WindowConfig",
                       &zuffApp::getWindowConfigDir);
}

bool zuffApp::loadWindowConfig(BMessage* document)
{
    // Any other message would close every window and open none.
    if (windowConfigRefusal(*document) != documentRefusal::kNone)
        return false;
    // Windows that refuse to close stay; the document's windows open beside them.
    closeZuffWindows();

    BRect screen = display_link().screenFrame();
    for (BMessage& archive : windowArchivesToOpen(*document, screen, getCurrentRm(), iKeyMapper))
        newZuffWindow(new zuffWindow(&archive));

    BPoint corner;
    if (iControlWindow != nullptr &&
        documentPanelCorner(*document, iControlWindow->Frame(), screen, &corner)) {
        BMessage move(B_WINDOW_MOVE_TO);
        move.AddPoint("data", corner);
        postIfAlive(iControlWindow, &move);
    }
    return true;
}

bool zuffApp::getWindowConfigDir(BPath& out)
{
    if (iPathWindowConfig.InitCheck() == B_OK && iPathWindowConfig.GetParent(&out) == B_OK &&
        out.InitCheck() == B_OK)
        return true;
    return find_directory(B_USER_DATA_DIRECTORY, &out, false) == B_OK &&
           out.Append(ownFiles::kWindowConfigs) == B_OK && out.InitCheck() == B_OK;
}
