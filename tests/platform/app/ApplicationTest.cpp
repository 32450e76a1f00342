/*
 * Checks BApplication's message loop and its end: which hooks run, in what order and on which
 * thread, and how Quit works before Run, during it and from another thread. RecordingApp writes
 * down each hook as it runs, and a test compares that list after Run has returned. Messages posted
 * before Run wait in the queue, so a whole script can be laid out in advance.
 */
#include "RecordingLooper.h"

#include "platform/app/AppDefs.h"
#include "platform/app/Application.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// 'ping' as "ping".
std::string codeName(uint32 what)
{
    // A four-character constant holds its first letter in the highest byte, so shifting by 24
    // gives the 'p' of 'ping'.
    return {char(what >> 24), char(what >> 16), char(what >> 8), char(what)};
}

// Records every hook in the order it ran, with the thread it ran on.
class RecordingApp : public BApplication
{
public:
    RecordingApp() : BApplication("application/x-quellorbs-test") {}

    void ReadyToRun() override
    {
        note("ready");
        // Tells a waiting thread that the loop has started, so that its Quit arrives during Run
        // and not before it.
        release_sem(ready);
    }
    void MessageReceived(BMessage* message) override
    {
        note(codeName(message->what));
        BApplication::MessageReceived(message);
    }
    void RefsReceived(BMessage* message) override
    {
        entry_ref ref;
        note(message->FindRef("refs", &ref) == B_OK ? "refs " + ref.name : "refs");
    }
    bool QuitRequested() override
    {
        note("quit?");
        // Compares first and decrements after: with refusals at 1, the first request sees 1 and is
        // refused, the second sees 0 and is accepted.
        return refusals-- <= 0;
    }

    ~RecordingApp() override { delete_sem(ready); }

    std::vector<std::string> hooks()
    {
        std::lock_guard<std::mutex> guard(mMutex);
        return mHooks;
    }

    std::atomic<int> refusals{0};
    sem_id ready = create_sem(0, "ready");
    std::vector<thread_id> threads;

private:
    void note(const std::string& hook)
    {
        std::lock_guard<std::mutex> guard(mMutex);
        mHooks.push_back(hook);
        // Grows in step with mHooks. Tests read it without the mutex, so only once Run has
        // returned.
        threads.push_back(find_thread(nullptr));
    }

    std::mutex mMutex;
    std::vector<std::string> mHooks;
};

} // namespace

TEST(Application, Constructed_IsBeAppUntilDestroyed)
{
    EXPECT_EQ(be_app, nullptr);
    {
        RecordingApp app;
        EXPECT_EQ(be_app, &app);
        EXPECT_STREQ(app.Signature(), "application/x-quellorbs-test");
    }
    EXPECT_EQ(be_app, nullptr);
}

TEST(Application, Run_RunsOnTheCallingThread_ReadyToRunFirst_UntilAQuitRequestIsAccepted)
{
    RecordingApp app;
    app.refusals = 1;
    app.PostMessage('ping');
    app.PostMessage(B_QUIT_REQUESTED);
    app.PostMessage('pong');
    app.PostMessage(B_QUIT_REQUESTED);
    // Queued behind the request that gets accepted, so it must not show up among the hooks.
    app.PostMessage('late');

    thread_id caller = find_thread(nullptr);
    EXPECT_EQ(app.Run(), caller);

    EXPECT_EQ(app.hooks(), (std::vector<std::string>{"ready", "ping", "quit?", "pong", "quit?"}));
    // One entry for each of the five hooks, all on the thread that called Run.
    EXPECT_EQ(app.threads, std::vector<thread_id>(5, caller));
}

TEST(Application, QuitFromAnotherThread_UnderItsLock_EndsRun)
{
    RecordingApp app;
    std::thread quitter([&] {
        ASSERT_EQ(acquire_sem(app.ready), B_OK);
        ASSERT_TRUE(app.Lock());
        app.Quit();
        app.Unlock();
    });
    app.Run();
    quitter.join();
    EXPECT_EQ(app.hooks(), std::vector<std::string>{"ready"});
    // Once the application has quit, its lock can no longer be taken, even though the object still
    // exists.
    EXPECT_FALSE(app.Lock());
}

TEST(Application, QuitFromAnotherThreadWithoutTheLock_EndsRun)
{
    RecordingApp app;
    std::thread quitter([&] {
        ASSERT_EQ(acquire_sem(app.ready), B_OK);
        app.Quit();
    });
    app.Run();
    quitter.join();
    EXPECT_EQ(app.hooks(), std::vector<std::string>{"ready"});
}

TEST(Application, RefsReceivedMessage_GoesToRefsReceivedNotMessageReceived)
{
    RecordingApp app;
    BMessage opened(B_REFS_RECEIVED);
    entry_ref ref;
    ref.directory = "/tmp";
    ref.name = "Keys";
    opened.AddRef("refs", &ref);
    app.PostMessage(&opened);
    app.PostMessage(B_QUIT_REQUESTED);
    app.Run();
    // A single entry for the message: had it gone to MessageReceived, its code would be listed
    // instead.
    EXPECT_EQ(app.hooks(), (std::vector<std::string>{"ready", "refs Keys", "quit?"}));
}

TEST(Application, GetAppInfo_NamesTheRunningExecutableAndTheSignature)
{
    RecordingApp app;
    app_info info;
    ASSERT_EQ(app.GetAppInfo(&info), B_OK);
    EXPECT_EQ(info.signature, "application/x-quellorbs-test");
    // The name of the test binary itself, so renaming that target means changing this line.
    EXPECT_EQ(info.ref.name, "platform_app_tests");
    EXPECT_TRUE(
        std::filesystem::equivalent(info.ref.directory + "/" + info.ref.name, "/proc/self/exe"));
    EXPECT_EQ(app.GetAppInfo(nullptr), B_BAD_VALUE);
}

TEST(Application, DestroyedWhileLoopersStillRun_QuitsThem)
{
    std::atomic<bool> destroyed{false};
    RecordingLooper* looper;
    {
        RecordingApp app;
        // Not deleted by the test; ending this looper is left to the application's destructor.
        looper = new RecordingLooper(&destroyed);
        looper->Run();
        looper->PostMessage('ping');
        // Makes sure the looper is really running before the application goes away.
        ASSERT_TRUE(looper->waitForHandled(1));
    }
    EXPECT_TRUE(destroyed);
}

TEST(Application, QuitBeforeRun_RunReturnsAtOnce)
{
    RecordingApp app;
    app.PostMessage('ping');
    app.Quit();
    app.Run();
    // Not even ReadyToRun may run, and the queued 'ping' is dropped.
    EXPECT_TRUE(app.hooks().empty());
}
