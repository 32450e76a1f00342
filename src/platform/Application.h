#pragma once

#include "platform/EntryRef.h"
#include "platform/Looper.h"

class BApplication;

// The one application object, or null.
extern BApplication* be_app;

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
    explicit BApplication(const char* signature);
    ~BApplication() override;

    // Runs the loop on the calling thread until the application quits; does not delete
    // the application. Returns the thread's id.
    thread_id Run() override;
    // Ends the loop after the message being handled; from another thread it needs the lock.
    void Quit() override;
    bool QuitRequested() override;
    void MessageReceived(BMessage* message) override;
    void DispatchMessage(BMessage* message, BHandler* handler) override;

    // Called when documents are opened; the message carries "refs".
    virtual void RefsReceived(BMessage* message);
    // Called once, on the application's thread, before the first message.
    virtual void ReadyToRun();

    status_t GetAppInfo(app_info* info) const;
    const char* Signature() const;

private:
    std::string mSignature;
};
