#include "Eventually.h"
#include "RecordingLooper.h"

#include "platform/app/AppDefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

BMessage numbered(uint32 what, int32 sender, int32 index)
{
    BMessage message(what);
    message.AddInt32("sender", sender);
    message.AddInt32("index", index);
    return message;
}

// Keeps the order of handling, so one comparison checks the order, the number and the kind of
// messages together.
std::vector<uint32> codesOf(const std::vector<HandledMessage>& handled)
{
    std::vector<uint32> codes;
    for (const HandledMessage& message : handled)
        codes.push_back(message.what);
    return codes;
}

// Locks the looper and quits it from this thread.
void quitFromHere(BLooper* looper)
{
    // A failed ASSERT leaves only this helper: Quit is then skipped and the calling test carries
    // on.
    ASSERT_TRUE(looper->Lock());
    looper->Quit();
}

} // namespace

// Order is promised per sender only; how the four senders mix is left open. With 1600 messages and
// a capacity of 8, posters have to wait whenever the loop falls behind.
TEST(Looper, SeveralThreadsPostingThroughASmallQueue_EveryMessageArrivesInPerSenderOrder)
{
    const int32 senders = 4;
    const int32 perSender = 400;
    auto* looper = new RecordingLooper(nullptr, 8);
    looper->Run();

    std::vector<std::thread> threads;
    for (int32 sender = 0; sender < senders; sender++) {
        // Captured by value, since sender changes with the next turn of the loop while this thread
        // is still using it.
        threads.emplace_back([=] {
            for (int32 index = 0; index < perSender; index++) {
                BMessage message = numbered('tick', sender, index);
                EXPECT_EQ(looper->PostMessage(&message), B_OK);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_TRUE(looper->waitForHandled(senders * perSender));

    // A sender seen for the first time starts at 0, so its first message must have index 0. A
    // lost, doubled or swapped message fails at once: after 0 and 1, an index of 3 meets an
    // expected 2.
    std::map<int32, int32> nextIndex;
    for (const HandledMessage& message : looper->handledSoFar()) {
        ASSERT_EQ(message.index, nextIndex[message.sender]) << "sender " << message.sender;
        nextIndex[message.sender]++;
    }
    // Messages missing from the end leave no gap for the loop above to notice, so the final count
    // of each sender is checked too.
    for (int32 sender = 0; sender < senders; sender++)
        EXPECT_EQ(nextIndex[sender], perSender);
    quitFromHere(looper);
}

TEST(Looper, PostedMessage_ChangedAndFreedByThePoster_ArrivesAsPosted)
{
    auto* looper = new RecordingLooper;
    std::string seen;
    // Set before Run, while there is no looper thread yet that could read the hook. The string is
    // written on that thread and read here only after waitForHandled.
    looper->onMessage = [&](BMessage* message) { message->FindString("name", &seen); };
    looper->Run();

    ASSERT_TRUE(looper->Lock()); // nothing is handled before the poster is done with it
    auto message = std::make_unique<BMessage>('name');
    message->AddString("name", "first");
    EXPECT_EQ(looper->PostMessage(message.get()), B_OK);
    message->ReplaceString("name", "changed");
    message.reset();
    looper->Unlock();

    ASSERT_TRUE(looper->waitForHandled(1));
    EXPECT_EQ(seen, "first");
    quitFromHere(looper);
}

TEST(Looper, Dispatch_RunsOnTheLooperThreadWithTheLockHeld)
{
    auto* looper = new RecordingLooper;
    thread_id thread = looper->Run();
    EXPECT_EQ(looper->Thread(), thread);
    looper->PostMessage('ping');
    ASSERT_TRUE(looper->waitForHandled(1));

    // Recorded while the message was being handled. Asking the looper now would not do, as
    // IsLocked answers for the calling thread.
    HandledMessage handled = looper->handledSoFar().at(0);
    EXPECT_EQ(handled.what, uint32('ping'));
    EXPECT_TRUE(handled.locked);
    EXPECT_TRUE(handled.wasCurrent);
    EXPECT_EQ(handled.thread, thread);
    EXPECT_EQ(looper->CurrentMessage(), nullptr);
    quitFromHere(looper);
}

TEST(Looper, LockHeldRecursivelyByAnotherThread_HoldsBackDispatchUntilFullyReleased)
{
    auto* looper = new RecordingLooper;
    looper->Run();

    ASSERT_TRUE(looper->Lock());
    ASSERT_TRUE(looper->Lock());
    EXPECT_TRUE(looper->IsLocked());
    EXPECT_EQ(looper->CountLocks(), 2);
    // Being locked is a matter of the asking thread: this one is told false although the looper is
    // held twice by the other.
    std::thread([&] { EXPECT_FALSE(looper->IsLocked()); }).join();

    looper->PostMessage('ping');
    // Running into the timeout is the result wanted here; getting the semaphore would mean the
    // message was handled despite the lock.
    EXPECT_EQ(acquire_sem_timeout(looper->handled, 30000), B_TIMED_OUT);
    looper->Unlock();
    // One Unlock against two Locks leaves a count of one, so this thread still holds the looper
    // and dispatch must still wait.
    EXPECT_TRUE(looper->IsLocked());
    EXPECT_EQ(acquire_sem_timeout(looper->handled, 30000), B_TIMED_OUT);
    looper->Unlock();
    EXPECT_FALSE(looper->IsLocked());
    EXPECT_TRUE(looper->waitForHandled(1));
    quitFromHere(looper);
}

TEST(Looper, PostsFromItsOwnThread_GoBehindEverythingQueuedAndNeverBlock)
{
    // A capacity of 2 would hold back the five follow-ups if the own thread waited.
    auto* looper = new RecordingLooper(nullptr, 2);
    // The hook also sees the 'self' messages it posts; without the return each of them would post
    // five more.
    looper->onMessage = [&](BMessage* message) {
        if (message->what != 'frst')
            return;
        for (int i = 0; i < 5; i++)
            EXPECT_EQ(looper->PostMessage('self'), B_OK);
    };
    looper->Run();

    // Holding the lock gets 'secd' into the queue before 'frst' is handled, which fixes the
    // expected order. The two posted here and the five follow-ups make the 7 waited for below.
    ASSERT_TRUE(looper->Lock());
    looper->PostMessage('frst');
    looper->PostMessage('secd');
    looper->Unlock();
    ASSERT_TRUE(looper->waitForHandled(7));
    EXPECT_EQ(codesOf(looper->handledSoFar()),
              (std::vector<uint32>{'frst', 'secd', 'self', 'self', 'self', 'self', 'self'}));
    quitFromHere(looper);
}

TEST(Looper, QueueFull_PosterOnAnotherThread_WaitsForRoom)
{
    auto* looper = new RecordingLooper(nullptr, 2);
    looper->Run();
    ASSERT_TRUE(looper->Lock());

    // Released once after each post that has returned, so its count tells how many posts got
    // through.
    sem_id posted = create_sem(0, "posted");
    std::thread poster([&] {
        for (int32 index = 0; index < 4; index++) {
            BMessage message = numbered('fill', 0, index);
            EXPECT_EQ(looper->PostMessage(&message), B_OK);
            release_sem(posted);
        }
    });
    // The loop takes one message and waits for the lock; two more fill the queue.
    for (int i = 0; i < 3; i++)
        ASSERT_EQ(acquire_sem(posted), B_OK);
    // The fourth post finds one message with the loop and two in the queue, so it must still be
    // waiting.
    EXPECT_EQ(acquire_sem_timeout(posted, 30000), B_TIMED_OUT);

    // The lock has to go before the join: the poster waits for room, and room comes only once the
    // loop can dispatch.
    looper->Unlock();
    poster.join();
    ASSERT_TRUE(looper->waitForHandled(4));
    EXPECT_EQ(looper->handledSoFar().back().index, 3);
    delete_sem(posted);
    quitFromHere(looper);
}

// Nothing empties the queue before Run, so a poster made to wait at the capacity of 3 would hang
// here. All 10 are taken at once, and the capacity does not count yet.
TEST(Looper, PostedBeforeRun_NeitherBlocksNorIsLost)
{
    auto* looper = new RecordingLooper(nullptr, 3);
    for (int32 index = 0; index < 10; index++) {
        BMessage message = numbered('erly', 0, index);
        EXPECT_EQ(looper->PostMessage(&message), B_OK);
    }
    EXPECT_EQ(looper->CountQueuedMessages(), 10);
    looper->Run();
    ASSERT_TRUE(looper->waitForHandled(10));
    EXPECT_EQ(looper->handledSoFar().back().index, 9);
    quitFromHere(looper);
}

TEST(Looper, BadPosts_AreRefused)
{
    auto* looper = new RecordingLooper;
    RecordingLooper other;
    BHandler stranger("stranger");
    other.AddHandler(&stranger);
    BMessage message('ping');
    EXPECT_EQ(looper->PostMessage(nullptr), B_BAD_VALUE);
    EXPECT_EQ(looper->PostMessage(&message, &stranger), B_MISMATCHED_VALUES);
    EXPECT_EQ(looper->CountQueuedMessages(), 0);
    // The handler is declared after its looper and so is destroyed first; it is taken out here
    // while both still exist.
    other.RemoveHandler(&stranger);
    looper->Quit();
}

namespace {

// Counts on the looper's thread while the test reads from its own, hence the atomic. Its messages
// do not show up in the looper's record, so waitForHandled cannot be used to wait for them.
class CountingHandler : public BHandler
{
public:
    CountingHandler() : BHandler("counter") {}
    void MessageReceived(BMessage*) override { received++; }
    std::atomic<int> received{0};
};

} // namespace

TEST(Looper, MessageForAHandler_GoesToThatHandler_AndIsDroppedOnceItLeaves)
{
    auto* looper = new RecordingLooper;
    CountingHandler handler;
    looper->AddHandler(&handler);
    EXPECT_EQ(handler.Looper(), looper);
    looper->Run();

    BMessage message('hndl');
    ASSERT_TRUE(looper->Lock());
    looper->PostMessage(&message, &handler);
    looper->PostMessage(&message, &handler);
    // Both messages are still queued at this point, as the lock has kept the loop from delivering
    // them. The 'ping' posted next stands behind them, so once it is handled their fate is
    // settled.
    EXPECT_TRUE(looper->RemoveHandler(&handler));
    looper->PostMessage('ping');
    looper->Unlock();
    ASSERT_TRUE(looper->waitForHandled(1));
    EXPECT_EQ(handler.received.load(), 0);
    EXPECT_EQ(handler.Looper(), nullptr);

    // After the handler returns, one new post must give a count of exactly one; the two dropped
    // earlier must not turn up again.
    looper->AddHandler(&handler);
    looper->PostMessage(&message, &handler);
    looper->PostMessage('ping');
    ASSERT_TRUE(looper->waitForHandled(1));
    EXPECT_EQ(handler.received.load(), 1);
    EXPECT_EQ(codesOf(looper->handledSoFar()), (std::vector<uint32>{'ping', 'ping'}));
    quitFromHere(looper); // also lets go of the handler, which outlives the looper
    EXPECT_EQ(handler.Looper(), nullptr);
}

TEST(Looper, QuitRequestRefused_KeepsRunning_AcceptedEndsThreadDeletesLooperAndDropsTheRest)
{
    std::atomic<bool> destroyed{false};
    auto* looper = new RecordingLooper(&destroyed);
    looper->mayQuit = false;
    looper->Run();

    looper->PostMessage(B_QUIT_REQUESTED);
    // Queued behind the refused request, so its arrival shows that the loop went on.
    looper->PostMessage('ping');
    ASSERT_TRUE(looper->waitForHandled(1));
    EXPECT_FALSE(destroyed);

    looper->mayQuit = true;
    // The lock lets the request and the three messages behind it queue up before the loop acts.
    // After Unlock the looper may delete itself at any moment, so only the local flag is looked at
    // from there on.
    ASSERT_TRUE(looper->Lock());
    looper->PostMessage(B_QUIT_REQUESTED);
    BMessage late('late');
    late.AddString("payload", std::string(1000, 'x')); // the leak checker sees it if kept
    for (int i = 0; i < 3; i++)
        looper->PostMessage(&late);
    looper->Unlock();

    EXPECT_TRUE(eventually([&] { return destroyed.load(); }));
}

TEST(Looper, QuitFromAnotherThreadUnderLock_WhileLoopWaitsForTheLock_EndsWithoutDispatching)
{
    std::atomic<bool> destroyed{false};
    std::atomic<int> handled{0};
    auto* looper = new RecordingLooper(&destroyed);
    looper->onMessage = [&](BMessage*) { handled++; };
    looper->Run();

    ASSERT_TRUE(looper->Lock());
    looper->PostMessage('wait');
    // Once the loop has taken the message off the queue it is waiting for our lock.
    while (looper->CountQueuedMessages() > 0)
        std::this_thread::yield();
    // Now one message is in the loop's hands and one is in the queue; neither may reach the hook
    // once Quit is called.
    looper->PostMessage('left');
    looper->Quit();

    EXPECT_TRUE(destroyed); // Quit returns only after the thread ended and the looper went
    EXPECT_EQ(handled.load(), 0);
}

TEST(Looper, QuitFromAnotherThreadWithoutTheLock_TakesItAndEnds)
{
    std::atomic<bool> destroyed{false};
    auto* looper = new RecordingLooper(&destroyed);
    looper->Run();
    looper->PostMessage('ping');
    ASSERT_TRUE(looper->waitForHandled(1));
    // Called without the lock. Since this thread is not the looper's own, Quit returns only when
    // the looper is gone, and the flag can be checked directly.
    looper->Quit();
    EXPECT_TRUE(destroyed);
}

TEST(Looper, QuitOnItsOwnThread_FinishesTheHandlerThenDeletesItself)
{
    std::atomic<bool> destroyed{false};
    std::atomic<bool> finishedHandler{false};
    auto* looper = new RecordingLooper(&destroyed);
    looper->onMessage = [&](BMessage* message) {
        if (message->what != 'stop')
            return;
        // The running hook is stored in the looper itself, so Quit must return and leave the
        // object alive until the handler is done. New posts are refused from here on, and the
        // deletion follows later on this same thread, which is why the test polls for it.
        looper->Quit();
        EXPECT_FALSE(destroyed);
        EXPECT_EQ(looper->PostMessage('more'), B_ERROR);
        finishedHandler = true;
    };
    looper->Run();
    looper->PostMessage('stop');
    EXPECT_TRUE(eventually([&] { return destroyed.load(); }));
    EXPECT_TRUE(finishedHandler);
}

TEST(Looper, LockWaitingWhileAnotherThreadQuitsIt_AnswersFalse)
{
    std::atomic<bool> destroyed{false};
    auto* looper = new RecordingLooper(&destroyed);
    looper->Run();
    ASSERT_TRUE(looper->Lock());

    std::atomic<bool> started{false};
    // Starts as true, so that false at the end can only be the answer from Lock.
    std::atomic<bool> locked{true};
    std::thread locker([&] {
        started = true;
        locked = looper->Lock();
    });
    while (!started)
        std::this_thread::yield();
    // Quit thus meets a lock held twice, and must still end the looper and turn the other thread
    // away.
    EXPECT_EQ(looper->LockWithTimeout(0), B_OK); // the holder nests
    looper->Quit();
    locker.join();
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(locked);
}

TEST(Looper, LockWithTimeout_HeldElsewhere_TimesOut)
{
    auto* looper = new RecordingLooper;
    looper->Run();
    ASSERT_TRUE(looper->Lock());
    // Tried from another thread because the holder would simply nest and get B_OK.
    std::thread([&] { EXPECT_EQ(looper->LockWithTimeout(10000), B_TIMED_OUT); }).join();
    looper->Unlock();
    std::thread([&] {
        EXPECT_EQ(looper->LockWithTimeout(10000), B_OK);
        looper->Unlock();
    }).join();
    quitFromHere(looper);
}

TEST(Looper, HandlerThatKeepsItselfBusy_AnotherThreadGetsTheLockInTurn)
{
    auto* looper = new RecordingLooper;
    std::atomic<bool> busy{true};
    // Each message works a while under the lock and asks for the next, as a polling loop
    // does: the lock is free only between two of them.
    looper->onMessage = [&](BMessage* message) {
        if (message->what == 'busy' && busy) {
            snooze(500);
            looper->PostMessage('busy');
        }
    };
    looper->Run();
    ASSERT_EQ(looper->PostMessage('busy'), B_OK);
    ASSERT_TRUE(looper->waitForHandled(1));
    // How many messages the loop handled while this thread waited for the lock: the one
    // under way when it asked, and maybe a few more if this thread was put aside before
    // it could ask.
    std::vector<size_t> handledWhileWaiting;
    for (int round = 0; round < 21; round++) {
        SCOPED_TRACE(round);
        size_t before = looper->handledSoFar().size();
        ASSERT_EQ(looper->LockWithTimeout(10000000), B_OK) << "the busy loop kept the lock";
        size_t handled = looper->handledSoFar().size();
        looper->Unlock();
        handledWhileWaiting.push_back(handled - before);
        // And the loop goes on once it has the lock back.
        ASSERT_TRUE(eventually([&] { return looper->handledSoFar().size() > handled; }));
    }
    busy = false;
    std::sort(handledWhileWaiting.begin(), handledWhileWaiting.end());
    EXPECT_LE(handledWhileWaiting[handledWhileWaiting.size() / 2], 3u)
        << "the loop took the lock back again and again while this thread waited";
    quitFromHere(looper);
}

TEST(Looper, WaiterThatTimesOut_LeavesTheLockToThoseBehindIt)
{
    auto* looper = new RecordingLooper;
    looper->Run();
    ASSERT_TRUE(looper->Lock());
    std::thread early([&] { EXPECT_EQ(looper->LockWithTimeout(300000), B_TIMED_OUT); });
    std::atomic<status_t> late{B_ERROR};
    std::thread behind([&] {
        late = looper->LockWithTimeout(10000000);
        if (late == B_OK)
            looper->Unlock();
    });
    early.join();
    looper->Unlock();
    behind.join();
    EXPECT_EQ(late, B_OK);
    quitFromHere(looper);
}

TEST(Looper, NeverRun_Quit_DeletesItAndWhatItHadQueued)
{
    std::atomic<bool> destroyed{false};
    auto* looper = new RecordingLooper(&destroyed);
    BMessage message('kept');
    message.AddString("payload", std::string(1000, 'x'));
    looper->PostMessage(&message);
    // There is no thread to end, so the looper and its queue are deleted before this call returns,
    // and no lock is needed first.
    looper->Quit();
    EXPECT_TRUE(destroyed);
}

TEST(Looper, Construction_KeepsNamePriorityAndCapacity)
{
    BLooper looper("zuffMoveThread", B_URGENT_PRIORITY, 100);
    EXPECT_STREQ(looper.Name(), "zuffMoveThread");
    // The number is written out so that a changed value of B_URGENT_PRIORITY makes the test fail.
    EXPECT_EQ(looper.Priority(), 110);
    EXPECT_EQ(looper.QueueCapacity(), 100);
    // A looper that has not been run has no thread, and Thread answers with an error code in place
    // of an id.
    EXPECT_EQ(looper.Thread(), B_ERROR);
    EXPECT_EQ(looper.Looper(), &looper);
}
