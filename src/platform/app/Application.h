#pragma once

#include "platform/app/Looper.h"
#include "platform/support/EntryRef.h"

class BApplication;

// The one application object, or null.
extern BApplication* be_app;
// be_app, for a thread that may have started before the application was made (the display
// server's): read without a race, though the application may be gone by the time it is used.
BApplication* current_application();

struct app_info
{
    entry_ref ref;         // the executable
    std::string signature; // as given to the constructor
    uint32 flags = 0;
};

// The application's looper, run on the thread that calls Run() (the main thread).
class BApplication : public BLooper
{
public:
    // Makes this be_app; there is only one application at a time.
    explicit BApplication(const char* signature);
    // Quits every looper still running (each under its lock, as Quit wants), then resets
    // be_app to null.
    ~BApplication() override;

    // Runs the loop on the calling thread until the application quits; does not delete
    // the application. Returns the thread's id.
    thread_id Run() override;
    // Ends the loop after the message being handled. From another thread it takes the
    // lock if the caller does not hold it; Run returns once the caller lets go of it.
    // Quit before Run makes Run return at once.
    void Quit() override;
    // Asked on '_qrq': true ends Run. The base answers true.
    bool QuitRequested() override;
    void MessageReceived(BMessage* message) override;
    void DispatchMessage(BMessage* message, BHandler* handler) override;

    // Called when documents are opened; the message carries "refs".
    virtual void RefsReceived(BMessage* message);
    // Called once, on the application's thread, before the first message.
    virtual void ReadyToRun();
    // Called on B_APP_ACTIVATED: true when the keyboard comes to one of the program's
    // windows, false when it has left them all for another program. The base does nothing.
    virtual void AppActivated(bool active);

    // The executable (from /proc/self/exe) and the signature.
    status_t GetAppInfo(app_info* info) const;
    const char* Signature() const;

private:
    std::string mSignature;
};
