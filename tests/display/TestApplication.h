#pragma once

// An application object of the test's own, run on a thread of the test: it records every
// message that reaches it and may answer them (on its own thread) as the real one would.

#include "platform/app/Application.h"
#include "platform/app/Message.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TestApplication : public BApplication
{
public:
    using Answer = std::function<void(BMessage* message)>;

    // Becomes be_app; answer (if any) is called for each message on the application's thread.
    explicit TestApplication(Answer answer = Answer());
    void MessageReceived(BMessage* message) override;

    // Waits for the count-th message (from 1) with that code; a copy of it, or false.
    bool waitFor(uint32 what, BMessage* found = nullptr, int count = 1,
                 std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
    int count(uint32 what) const;
    std::vector<BMessage> messages(uint32 what) const;

private:
    Answer mAnswer;
    mutable std::mutex mLock;
    std::condition_variable mChanged;
    std::vector<BMessage> mMessages;
};

// A TestApplication running on its own thread for the life of the object. Ending it quits
// the application (and with it every looper still running) and waits for the thread.
class ApplicationThread
{
public:
    explicit ApplicationThread(TestApplication::Answer answer = TestApplication::Answer());
    ~ApplicationThread();
    ApplicationThread(const ApplicationThread&) = delete;
    ApplicationThread& operator=(const ApplicationThread&) = delete;

    TestApplication& app() { return *mApp; }
    const TestApplication& app() const { return *mApp; }
    // Waits until everything posted to the application so far has been handled.
    void sync();

private:
    TestApplication* mApp;
    std::thread mThread;
};

// A pointer field's value, or null.
void* pointerField(const BMessage& message, const char* name);
