/*
 * Checks counting, blocking, timeouts and deletion of kernel semaphores, with real threads as
 * waiters. A negative count tells how many threads wait, and the tests poll it through waitersOn,
 * so that they release or delete only once the waiters are really blocked.
 */
#include "Eventually.h"

#include "platform/kernel/OS.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace {

// How many threads are blocked on sem; a count below zero says how many wait.
int32 waitersOn(sem_id sem)
{
    int32 value = 0;
    // A count of -2 gives 2; a failed query or a count of zero or more gives 0.
    return get_sem_count(sem, &value) == B_OK && value < 0 ? -value : 0;
}

} // namespace

TEST(Semaphore, CountOfTwo_ThirdAcquire_TimesOutUntilReleased)
{
    sem_id sem = create_sem(2, "counting");
    ASSERT_GT(sem, 0);
    EXPECT_EQ(acquire_sem(sem), B_OK);
    EXPECT_EQ(acquire_sem_timeout(sem, 0), B_OK);
    EXPECT_EQ(acquire_sem_timeout(sem, 1000), B_TIMED_OUT);

    // The acquire that timed out must have given up its place in the count: otherwise 3 released
    // units would leave 2, not 3.
    EXPECT_EQ(release_sem_count(sem, 3), B_OK);
    int32 count = 0;
    EXPECT_EQ(get_sem_count(sem, &count), B_OK);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(acquire_sem_timeout(sem, 1000), B_OK);
    EXPECT_EQ(delete_sem(sem), B_OK);
}

TEST(Semaphore, WaiterBlocked_ReleasedFromAnotherThread_WakesWithTheCount)
{
    sem_id sem = create_sem(0, "handover");
    std::atomic<status_t> result{B_ERROR};
    std::thread waiter([&] { result = acquire_sem(sem); });
    // Without this wait the release could come first, and the acquire would pass without ever
    // blocking.
    ASSERT_TRUE(eventually([&] { return waitersOn(sem) == 1; }));
    EXPECT_EQ(release_sem(sem), B_OK);
    waiter.join();
    EXPECT_EQ(result.load(), B_OK);
    int32 count = -1;
    get_sem_count(sem, &count);
    EXPECT_EQ(count, 0);
    delete_sem(sem);
}

TEST(Semaphore, ThreeWaiters_SemaphoreDeleted_AllWakeWithBadSemId)
{
    sem_id sem = create_sem(0, "doomed");
    std::vector<status_t> results(3, B_OK);
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; i++) {
        // i is captured by value because the loop goes on changing it. Each thread writes its own
        // element, read only after the joins. Waiters 1 and 2 use timeouts just below the infinite
        // one, where adding the current time would overflow.
        waiters.emplace_back([&, i] {
            results[i] =
                i == 0 ? acquire_sem(sem) : acquire_sem_timeout(sem, B_INFINITE_TIMEOUT - i);
        });
    }
    // A thread arriving after the deletion would get the same error for an unknown id, and its
    // waking would go untested.
    ASSERT_TRUE(eventually([&] { return waitersOn(sem) == 3; }));
    EXPECT_EQ(delete_sem(sem), B_OK);
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(results, std::vector<status_t>(3, B_BAD_SEM_ID));
}

TEST(Semaphore, DeletedOrUnknownId_EveryCall_AnswersBadSemId)
{
    sem_id deleted = create_sem(1, "gone");
    delete_sem(deleted);
    int32 count = 0;
    for (sem_id sem : {deleted, sem_id(-1), sem_id(0)}) {
        SCOPED_TRACE(sem);
        EXPECT_EQ(acquire_sem(sem), B_BAD_SEM_ID);
        EXPECT_EQ(acquire_sem_timeout(sem, 10), B_BAD_SEM_ID);
        EXPECT_EQ(release_sem(sem), B_BAD_SEM_ID);
        EXPECT_EQ(get_sem_count(sem, &count), B_BAD_SEM_ID);
        EXPECT_EQ(delete_sem(sem), B_BAD_SEM_ID);
    }
}

TEST(Semaphore, CreatedAfterDeletions_NeverReusesAnId)
{
    std::set<sem_id> seen;
    for (int i = 0; i < 100; i++) {
        sem_id sem = create_sem(0, "short-lived");
        // insert reports false for an id already seen, and each id is deleted before the next is
        // created.
        EXPECT_TRUE(seen.insert(sem).second) << sem;
        delete_sem(sem);
    }
}

TEST(Semaphore, BadCounts_AreRefused)
{
    EXPECT_EQ(create_sem(-1, "negative"), B_BAD_VALUE);
    sem_id sem = create_sem(0, "zero release");
    EXPECT_EQ(release_sem_count(sem, 0), B_BAD_VALUE);
    EXPECT_EQ(release_sem_count(sem, -2), B_BAD_VALUE);
    EXPECT_EQ(get_sem_count(sem, nullptr), B_BAD_VALUE);
    delete_sem(sem);
}
