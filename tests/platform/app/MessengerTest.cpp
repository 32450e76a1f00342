/*
 * Checks how a BMessenger treats its target, a looper or a handler inside one: when it counts as
 * valid, where its messages land and which targets its constructor refuses. The loopers are
 * allocated with new and run on their own threads, so a test waits for a message to be handled, or
 * for the looper's destruction, before it checks the outcome. The tests never delete a looper;
 * they lock it and call Quit(), and a handler on the test's stack is first taken out of its
 * looper.
 */
#include "Eventually.h"
#include "RecordingLooper.h"

#include "platform/app/Messenger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace {

// A handler that counts what reaches it, on its looper's thread.
class CountingHandler : public BHandler
{
public:
    void MessageReceived(BMessage* message) override
    {
        if (message->what == 'hndl')
            received++;
    }
    // Atomic because the looper's thread adds to it while the test's thread reads it.
    std::atomic<int> received{0};
};

void quitFromHere(BLooper* looper)
{
    // Quit() must be called with the lock held. The looper may be destroyed from then on, so
    // callers must not use the pointer afterwards.
    ASSERT_TRUE(looper->Lock());
    looper->Quit();
}

} // namespace

TEST(BMessenger, TargetLockedByAnotherThread_StaysValidAndTakesMessages)
{
    auto* looper = new RecordingLooper();
    looper->Run();
    BMessenger messenger(looper);
    ASSERT_TRUE(messenger.IsValid());

    std::promise<void> locked;
    std::promise<void> release;
    // The lock belongs to the thread that took it, so this thread also has to release it. The two
    // promises keep it held for exactly as long as the checks below need.
    std::thread holder([&] {
        looper->Lock();
        locked.set_value();
        release.get_future().wait();
        looper->Unlock();
    });
    locked.get_future().wait();
    EXPECT_TRUE(messenger.IsValid());
    // Sending only queues the message. The looper cannot dispatch it until the holder lets go of
    // the lock.
    EXPECT_EQ(B_OK, messenger.SendMessage('mesg'));
    // Must come before join(), since the holder waits for this promise before it ends.
    release.set_value();
    holder.join();

    ASSERT_TRUE(looper->waitForHandled(1));
    // The looper holds its own lock while it dispatches, so wait for it to let go.
    EXPECT_TRUE(eventually([&] { return looper->CountLocks() == 0; }))
        << "IsValid must not take or release the lock";
    quitFromHere(looper);
}

TEST(BMessenger, TargetQuit_InvalidAndSendingFailsQuietly)
{
    // Lives in the test, not in the looper, so it can still be read once the looper is gone.
    std::atomic<bool> destroyed{false};
    auto* looper = new RecordingLooper(&destroyed);
    looper->Run();
    BMessenger messenger(looper);
    quitFromHere(looper);
    ASSERT_TRUE(eventually([&] { return destroyed.load(); }));

    EXPECT_FALSE(messenger.IsValid());
    EXPECT_EQ(B_BAD_PORT_ID, messenger.SendMessage('late'));
}

TEST(BMessenger, ToAHandler_MessageReachesThatHandlerNotTheLooper)
{
    auto* looper = new RecordingLooper();
    CountingHandler handler;
    looper->AddHandler(&handler);
    looper->Run();

    BMessenger messenger(&handler);
    BLooper* found = nullptr;
    BHandler* foundHandler = nullptr;
    found = messenger.Target(&foundHandler);
    EXPECT_EQ(looper, found);
    EXPECT_EQ(&handler, foundHandler);
    EXPECT_EQ(B_OK, messenger.SendMessage('hndl'));
    // A marker to the looper itself, handled after the message to the handler.
    EXPECT_EQ(B_OK, BMessenger(looper).SendMessage('mark'));
    // Only the marker releases the looper's semaphore, as CountingHandler records nothing there.
    // One wait is therefore enough for both messages.
    ASSERT_TRUE(looper->waitForHandled(1));
    EXPECT_EQ(1, handler.received.load());
    ASSERT_EQ(1u, looper->handledSoFar().size());
    EXPECT_EQ(uint32('mark'), looper->handledSoFar()[0].what);

    ASSERT_TRUE(looper->Lock());
    looper->RemoveHandler(&handler);
    looper->Quit();
}

TEST(BMessenger, Construction_BadTargets_AreRefusedAndLeaveTheMessengerEmpty)
{
    auto* first = new RecordingLooper();
    auto* second = new RecordingLooper();
    first->Run();
    second->Run();
    CountingHandler handler;
    first->AddHandler(&handler);
    CountingHandler loose;

    struct Case
    {
        const char* what;
        const BHandler* handler;
        const BLooper* looper;
        status_t expected;
    };
    const Case cases[] = {
        {"nothing", nullptr, nullptr, B_BAD_VALUE},
        {"handler in no looper", &loose, nullptr, B_BAD_VALUE},
        {"handler of another looper", &handler, second, B_MISMATCHED_VALUES},
        {"handler with its own looper", &handler, first, B_OK},
        {"looper alone", nullptr, second, B_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts as a value that no case expects, so a constructor that never set it would fail
        // the test.
        status_t result = B_ERROR;
        BMessenger messenger(c.handler, c.looper, &result);
        EXPECT_EQ(c.expected, result);
        EXPECT_EQ(c.expected == B_OK, messenger.IsValid());
        if (c.expected != B_OK) {
            EXPECT_EQ(nullptr, messenger.Target(nullptr));
            EXPECT_EQ(B_BAD_PORT_ID, messenger.SendMessage('none'));
        }
    }
    // The target is valid here, so the error comes from the null message and differs from the
    // B_BAD_PORT_ID of an empty messenger.
    EXPECT_EQ(B_BAD_VALUE, BMessenger(first).SendMessage(static_cast<BMessage*>(nullptr)));

    ASSERT_TRUE(first->Lock());
    first->RemoveHandler(&handler);
    first->Quit();
    quitFromHere(second);
}
