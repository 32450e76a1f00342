/*
 * Checks the life of kernel threads: spawned ones rest until resumed or waited for, and a wait
 * hands over their exit value. Probe carries two semaphores between a test and probeBody: the body
 * signals started, then blocks until the test releases mayEnd.
 */
#include "platform/kernel/OS.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// The thread works on this object through a plain pointer, so a test has to wait for the thread
// before its Probe goes out of scope.
struct Probe
{
    sem_id started = create_sem(0, "started");
    sem_id mayEnd = create_sem(0, "may end");
    std::atomic<thread_id> seenId{0};
    status_t exitValue = 0;

    ~Probe()
    {
        delete_sem(started);
        delete_sem(mayEnd);
    }
};

status_t probeBody(void* data)
{
    auto* probe = static_cast<Probe*>(data);
    probe->seenId = find_thread(nullptr);
    release_sem(probe->started);
    acquire_sem(probe->mayEnd);
    return probe->exitValue;
}

} // namespace

TEST(Thread, Spawned_RunsOnlyAfterResume_AndWaitReportsItsExitValue)
{
    Probe probe;
    probe.exitValue = 42;
    thread_id thread = spawn_thread(probeBody, "probe", B_NORMAL_PRIORITY, &probe);
    ASSERT_GT(thread, 0);

    // Gives the thread 20 milliseconds in which it must not start by itself.
    EXPECT_EQ(acquire_sem_timeout(probe.started, 20000), B_TIMED_OUT);
    EXPECT_EQ(resume_thread(thread), B_OK);
    EXPECT_EQ(acquire_sem(probe.started), B_OK);
    EXPECT_EQ(probe.seenId.load(), thread);
    EXPECT_EQ(find_thread("probe"), thread);
    // The body is still blocked on mayEnd, so this meets a thread that is running and not one that
    // has ended.
    EXPECT_EQ(resume_thread(thread), B_NOT_ALLOWED);

    release_sem(probe.mayEnd);
    status_t exitValue = 0;
    EXPECT_EQ(wait_for_thread(thread, &exitValue), B_OK);
    EXPECT_EQ(exitValue, 42);
    // The first wait used up the thread, so its id is no longer known.
    EXPECT_EQ(wait_for_thread(thread, &exitValue), B_BAD_THREAD_ID);
    EXPECT_EQ(find_thread("probe"), B_NAME_NOT_FOUND);
}

TEST(Thread, NeverResumed_WaitedFor_IsStartedAndEnds)
{
    Probe probe;
    probe.exitValue = -7;
    // Released beforehand, because this thread will be inside wait_for_thread and could not let
    // the body end.
    release_sem(probe.mayEnd);
    thread_id thread = spawn_thread(probeBody, "waited", B_LOW_PRIORITY, &probe);
    status_t exitValue = 0;
    EXPECT_EQ(wait_for_thread(thread, &exitValue), B_OK);
    EXPECT_EQ(exitValue, -7);
}

TEST(Thread, FindThreadOfCaller_IsStableAndDistinctFromSpawnedOnes)
{
    thread_id mine = find_thread(nullptr);
    EXPECT_GT(mine, 0);
    EXPECT_EQ(find_thread(nullptr), mine);
    // A thread waiting for its own end would never return, so the call is refused.
    EXPECT_EQ(wait_for_thread(mine, nullptr), B_NOT_ALLOWED);

    Probe probe;
    release_sem(probe.mayEnd);
    thread_id thread = spawn_thread(probeBody, "other", B_NORMAL_PRIORITY, &probe);
    resume_thread(thread);
    wait_for_thread(thread, nullptr);
    EXPECT_NE(probe.seenId.load(), mine);
}

TEST(Thread, BadIds_AreRefused)
{
    EXPECT_EQ(spawn_thread(nullptr, "nothing", B_NORMAL_PRIORITY, nullptr), B_BAD_VALUE);
    EXPECT_EQ(resume_thread(-1), B_BAD_THREAD_ID);
    EXPECT_EQ(wait_for_thread(123456789, nullptr), B_BAD_THREAD_ID);
}
