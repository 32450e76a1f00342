// The list of open game windows, in the order they were opened.

#include "app/zuffApp.h"

#include "display/zuffWindow.h"
#include "platform/support/Rect.h"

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

void zuffApp::newZuffWindow(zuffWindow* window)
{
    if (window == nullptr)
        return;
    iLZuffWindows.AddItem(new windowRecord{window, BMessage(), false, window->GetID()});
    window->Show();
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
        releaseAllHolds(record->iWindow);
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
            releaseAllHolds(window);
            iLZuffWindows.RemoveItem(static_cast<int32>(0));
            delete record;
            continue;
        }
        if (!window->QuitRequested()) {
            window->Unlock();
            return false;
        }
        window->Quit();
        releaseAllHolds(window);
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
