#pragma once

// An application object of the test's own, run on a thread of the test's.

#include "MessageLog.h"

#include "platform/app/Application.h"

#include <functional>
#include <thread>

// Keeps a copy of every message that reaches it, and may answer each one on its own thread
// as the real application would. A quit request is only recorded, so that the application
// lasts as long as the test wants it. Becomes be_app.
class RecordingApplication : public BApplication
{
public:
    using Answer = std::function<void(BMessage* message)>;

    explicit RecordingApplication(Answer answer = Answer());
    void DispatchMessage(BMessage* message, BHandler* handler) override;

    MessageLog log;

private:
    Answer mAnswer;
};

// A RecordingApplication running on a thread of its own for the life of the object. Ending
// it quits the application (and with it every looper still running) and waits for the
// thread.
class ApplicationThread
{
public:
    explicit ApplicationThread(RecordingApplication::Answer answer = {});
    ~ApplicationThread();
    ApplicationThread(const ApplicationThread&) = delete;
    ApplicationThread& operator=(const ApplicationThread&) = delete;

    RecordingApplication& app() { return *mApp; }
    MessageLog& log() { return mApp->log; }
    const MessageLog& log() const { return mApp->log; }
    // Waits until everything posted to the application so far has been handled.
    void sync();

private:
    RecordingApplication* mApp;
    std::thread mThread;
};
