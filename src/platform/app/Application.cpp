/*
 * Runs the main thread's message loop and keeps the process to one application object. The
 * constructor publishes the object, Run adopts the calling thread and loops until a quit, and the
 * destructor ends the other loopers before withdrawing the object. Two globals hold the same
 * pointer: be_app for ordinary use and an atomic one for threads that may read it while it is
 * being set or cleared.
 */
#include "platform/app/Application.h"

#include "platform/app/AppDefs.h"
#include "platform/app/LooperRegistry.h"
#include "platform/app/Message.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

BApplication* be_app = nullptr;

namespace {

std::atomic<BApplication*> sCurrentApplication{nullptr};

// How long the application's end waits for each looper still running before it leaves
// that one be.
const bigtime_t kLooperLockPatience = 2000000;

} // namespace

BApplication::BApplication(const char* signature)
    : BLooper("application"), mSignature(signature ? signature : "")
{
    if (be_app) {
        std::fprintf(stderr, "BApplication: one already exists; delete it before making "
                             "another.\n");
        std::abort();
    }
    be_app = this;
    sCurrentApplication = this;
}

BApplication::~BApplication()
{
    // Loopers still running would outlive the application and race the process's exit.
    for (BLooper* looper : LooperRegistry::all()) {
        // The application skips itself, and a looper that cannot be locked within two seconds is
        // left alone, so one stuck looper cannot block the exit for good.
        if (looper == this || looper->LockWithTimeout(kLooperLockPatience) != B_OK)
            continue;
        // A looper without a thread was never run, so there is nothing to end; only the lock is
        // given back.
        if (looper->Thread() < 0) {
            looper->Unlock();
            continue;
        }
        // No Unlock follows, since the looper must not be touched after Quit.
        looper->Quit();
    }
    sCurrentApplication = nullptr;
    be_app = nullptr;
}

thread_id BApplication::Run()
{
    thread_id id = adoptCallingThread();
    // Locking fails if Quit came before Run; ReadyToRun is then skipped.
    if (Lock()) {
        ReadyToRun();
        Unlock();
    }
    runLoop();
    // A thread that quit us from outside still holds the lock; the caller may delete the
    // application once Run returns, so wait for it to let go.
    waitUntilUnlocked();
    return id;
}

void BApplication::Quit()
{
    // Before Run, or on the loop's own thread, no other thread has to be kept out, so no lock is
    // taken.
    if (!isRunning() || onLooperThread()) {
        beginQuit();
        return;
    }
    bool lockedHere = false;
    if (!IsLocked()) {
        if (!Lock())
            return; // already quitting
        lockedHere = true;
    }
    beginQuit();
    // Only a lock taken here is released. A caller that already held it keeps it, and Run does not
    // return until that caller lets go.
    if (lockedHere)
        Unlock();
}

bool BApplication::QuitRequested()
{
    return true;
}

void BApplication::MessageReceived(BMessage* message)
{
    BLooper::MessageReceived(message);
}

void BApplication::DispatchMessage(BMessage* message, BHandler* handler)
{
    // Only messages aimed at the application itself get their own hook; those for another handler
    // take the usual route. A handled message returns here and does not reach MessageReceived.
    if (handler == this && message->what == B_REFS_RECEIVED) {
        RefsReceived(message);
        return;
    }
    if (handler == this && message->what == B_APP_ACTIVATED) {
        bool active = false;
        // Without a readable "active" value the message is consumed and no hook is called.
        if (message->FindBool("active", &active) == B_OK)
            AppActivated(active);
        return;
    }
    BLooper::DispatchMessage(message, handler);
}

void BApplication::RefsReceived(BMessage*) {}

void BApplication::ReadyToRun() {}

BApplication* current_application()
{
    return sCurrentApplication.load();
}

void BApplication::AppActivated(bool) {}

status_t BApplication::GetAppInfo(app_info* info) const
{
    if (!info)
        return B_BAD_VALUE;
    std::error_code error;
    // The overload with an error code does not throw when the link is unreadable. A target of
    // /opt/game/bin/play gives the directory /opt/game/bin and the name play; on failure info is
    // left untouched.
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !executable.has_filename())
        return B_ENTRY_NOT_FOUND;
    info->ref.directory = executable.parent_path().string();
    info->ref.name = executable.filename().string();
    info->signature = mSignature;
    info->flags = 0;
    return B_OK;
}

const char* BApplication::Signature() const
{
    return mSignature.c_str();
}
