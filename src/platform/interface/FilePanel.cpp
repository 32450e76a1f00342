/*
 * Stands in front of a FilePanelWindow, which does the work, so that other threads can use the
 * panel like a plain object. The constructor creates the window and fills it in before it is
 * shown, and the methods that change it go through withWindow(), which holds its lock meanwhile.
 * The window is a looper with a life of its own, so the destructor tells it to quit instead of
 * deleting it.
 */
#include "platform/interface/FilePanel.h"

#include "platform/app/AppDefs.h"
#include "platform/app/Message.h"
#include "platform/interface/FilePanelWindow.h"
#include "platform/kernel/OS.h"

#include <climits>
#include <unistd.h>

struct BFilePanel::State
{
    FilePanelWindow* window = nullptr;
};

namespace {

std::string workingDirectory()
{
    // getcwd() fails when, for example, the directory was removed or its path does not fit; the
    // root is used then.
    char path[PATH_MAX];
    return getcwd(path, sizeof(path)) != nullptr ? path : "/";
}

// Runs change on the panel's window with its lock held.
template <typename Change> void withWindow(FilePanelWindow* window, Change change)
{
    // Without the lock the change is skipped and the caller is not told, so GetPanelDirectory()
    // then leaves its ref as it was.
    if (window->Lock()) {
        change();
        window->Unlock();
    }
}

} // namespace

BFilePanel::BFilePanel(file_panel_mode mode, BMessenger* target, const entry_ref* startDirectory,
                       uint32 nodeFlavors, bool, BMessage* message, BRefFilter*, bool,
                       bool hideWhenDone)
    : mState(new State)
{
    // One entry at a time is chosen; a request for several is taken as one.
    FilePanelWindow* window = new FilePanelWindow(mode, nodeFlavors, hideWhenDone);
    mState->window = window;
    withWindow(window, [&] {
        if (target != nullptr)
            window->setTarget(*target);
        if (message != nullptr)
            window->setMessage(*message);
        // The test does the work: setFolder() moves the panel, and the working directory is tried
        // only when there is no start folder or it cannot be shown.
        if (startDirectory == nullptr || window->setFolder(startDirectory->path()) != B_OK)
            window->setFolder(workingDirectory());
    });
}

// Quit() is called with the lock held and ends the window along with it, so no Unlock() follows.
BFilePanel::~BFilePanel()
{
    // The window may be gone already: an application that quits ends every looper.
    if (BLooper::LockLooper(mState->window, B_INFINITE_TIMEOUT) == B_OK)
        mState->window->Quit();
}

void BFilePanel::Show()
{
    FilePanelWindow* window = mState->window;
    // A panel that is open already is only activated.
    if (window->IsHidden())
        window->Show();
    window->Activate(true);
}

void BFilePanel::Hide()
{
    if (!mState->window->IsHidden())
        mState->window->Hide();
}

bool BFilePanel::IsShowing() const
{
    return !mState->window->IsHidden();
}

BWindow* BFilePanel::Window() const
{
    return mState->window;
}

void BFilePanel::SetTarget(BMessenger target)
{
    FilePanelWindow* window = mState->window;
    withWindow(window, [&] { window->setTarget(target); });
}

void BFilePanel::SetMessage(BMessage* message)
{
    FilePanelWindow* window = mState->window;
    // Null goes back to a bare message. The code set here or in the caller's message does not
    // matter in the end, since the window sets its own before sending.
    BMessage copy(window->mode() == B_SAVE_PANEL ? B_SAVE_REQUESTED : B_REFS_RECEIVED);
    if (message != nullptr)
        copy = *message;
    withWindow(window, [&] { window->setMessage(copy); });
}

void BFilePanel::SetPanelDirectory(const char* directory)
{
    if (directory == nullptr)
        return;
    FilePanelWindow* window = mState->window;
    withWindow(window, [&] { window->setFolder(directory); });
}

void BFilePanel::SetPanelDirectory(const entry_ref* directory)
{
    if (directory == nullptr)
        return;
    // The temporary path lives until the call returns, by which time the folder has been set.
    SetPanelDirectory(directory->path().c_str());
}

void BFilePanel::GetPanelDirectory(entry_ref* directory) const
{
    if (directory == nullptr)
        return;
    FilePanelWindow* window = mState->window;
    // Copied under the lock, because the player may change the folder on the window's thread
    // meanwhile.
    withWindow(window, [&] { *directory = window->folderRef(); });
}

void BFilePanel::SetSaveText(const char* text)
{
    FilePanelWindow* window = mState->window;
    withWindow(window, [&] { window->setSaveText(text != nullptr ? text : ""); });
}

void BFilePanel::AddPlace(const char* label, const char* path)
{
    if (label == nullptr || path == nullptr)
        return;
    FilePanelWindow* window = mState->window;
    withWindow(window, [&] { window->addPlace(label, path); });
}

file_panel_mode BFilePanel::PanelMode() const
{
    return mState->window->mode();
}
