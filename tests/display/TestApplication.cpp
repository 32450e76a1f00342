/*
 * Fills a message log on the application's thread while the test's thread queries it or waits on
 * it. MessageReceived appends a copy under mLock and signals mChanged, on which waitFor sleeps.
 * ApplicationThread runs the application on a second thread, and its sync() waits for a marker to
 * appear in that log.
 */
#include "TestApplication.h"

#include "platform/app/AppDefs.h"

TestApplication::TestApplication(Answer answer)
    : BApplication("application/x-vnd.quellorbs-test"), mAnswer(std::move(answer))
{
}

void TestApplication::MessageReceived(BMessage* message)
{
    {
        // The lock ends before the answer runs, so an answer may call count() or messages(), which
        // take the same non-recursive mutex.
        std::lock_guard<std::mutex> guard(mLock);
        mMessages.push_back(*message);
    }
    mChanged.notify_all();
    if (mAnswer) {
        mAnswer(message);
    }
}

bool TestApplication::waitFor(uint32 what, BMessage* found, int count,
                              std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(mLock);
    // Rescans from the oldest message, so those that came before the call count too: with count 2
    // and three matches, the second is copied.
    auto seen = [&] {
        int matches = 0;
        for (const BMessage& message : mMessages) {
            if (message.what == what && ++matches == count) {
                if (found != nullptr) {
                    *found = message;
                }
                return true;
            }
        }
        return false;
    };
    return mChanged.wait_for(lock, timeout, seen);
}

int TestApplication::count(uint32 what) const
{
    return static_cast<int>(messages(what).size());
}

std::vector<BMessage> TestApplication::messages(uint32 what) const
{
    std::lock_guard<std::mutex> guard(mLock);
    std::vector<BMessage> found;
    for (const BMessage& message : mMessages) {
        if (message.what == what) {
            found.push_back(message);
        }
    }
    return found;
}

namespace {

const uint32 kSyncMarker = 'SYNC';

} // namespace

ApplicationThread::ApplicationThread(TestApplication::Answer answer)
    : mApp(new TestApplication(std::move(answer)))
{
    mThread = std::thread([this] { mApp->Run(); });
}

ApplicationThread::~ApplicationThread()
{
    // The thread is still inside mApp->Run(), so it must be joined before the object is deleted.
    mApp->PostMessage(B_QUIT_REQUESTED);
    mThread.join();
    delete mApp;
}

void ApplicationThread::sync()
{
    // Earlier markers stay in the log: after two of them, this waits for the third.
    int before = mApp->count(kSyncMarker);
    mApp->PostMessage(kSyncMarker);
    mApp->waitFor(kSyncMarker, nullptr, before + 1);
}

void* pointerField(const BMessage& message, const char* name)
{
    void* pointer = nullptr;
    message.FindPointer(name, &pointer);
    return pointer;
}
