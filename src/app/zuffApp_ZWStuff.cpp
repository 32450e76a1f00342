// The list of open game windows, in the order they were opened; the window configuration
// documents that save and restore them are DocumentKeeper's.

#include "app/zuffApp.h"

#include "app/WindowPlacement.h"
#include "display/zuffWindow.h"
#include "platform/app/Message.h"
#include "platform/interface/DisplayLink.h"
#include "platform/support/Rect.h"
#include "protocol/MessageCodes.h"

namespace {

const BRect kDefaultWindowFrame(200, 50, 550, 400);
char kWindowTitle[] = "Quellorbs!";
// A window drawing a frame lets go of its lock within a frame period or so.
const bigtime_t kWindowLockPatience = 250000;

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
    iDkDocuments.initSaveWindowConfig();
}

void zuffApp::saveZuffWindowConfig(BMessage* message)
{
    iDkDocuments.saveZuffWindowConfig(message);
}

bool zuffApp::writeWindowConfig(BMessage* message)
{
    return iDkDocuments.writeWindowConfig(message);
}

void zuffApp::initLoadWindowConfig()
{
    iDkDocuments.initLoadWindowConfig();
}

bool zuffApp::loadWindowConfig(BMessage* document)
{
    return iDkDocuments.loadWindowConfig(document);
}

bool zuffApp::getWindowConfigDir(BPath& out)
{
    return iDkDocuments.getWindowConfigDir(out);
}
