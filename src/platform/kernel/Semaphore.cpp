// Counting semaphores, named by ids that are never handed out twice in one run.

#include "platform/kernel/OS.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {

// Timeouts beyond this many microseconds (about thirty years) wait forever; the clock
// arithmetic would overflow long before B_INFINITE_TIMEOUT.
const bigtime_t kLongestTimeout = bigtime_t(1) << 50;

// Held by the table and by every call in progress, so a waiter's semaphore outlives its removal by
// delete_sem. The mutex guards count, waiters and deleted.
struct Semaphore
{
    std::mutex mutex;
    std::condition_variable changed;
    // Does not go below zero, since blocked threads are counted in waiters. The 64 bits let
    // release_sem_count add first and compare with INT32_MAX afterwards.
    int64 count = 0;
    int32 waiters = 0;
    bool deleted = false;
    std::string name;
};

// Its lock covers only the lookup and is released before a semaphore's own mutex is taken, so a
// blocked acquire does not hold up calls on other ids.
class SemaphoreTable
{
public:
    sem_id add(std::shared_ptr<Semaphore> semaphore)
    {
        std::lock_guard<std::mutex> guard(mMutex);
        sem_id id = mNextId++;
        mSemaphores.emplace(id, std::move(semaphore));
        return id;
    }

    std::shared_ptr<Semaphore> find(sem_id id)
    {
        std::lock_guard<std::mutex> guard(mMutex);
        auto found = mSemaphores.find(id);
        return found == mSemaphores.end() ? nullptr : found->second;
    }

    std::shared_ptr<Semaphore> remove(sem_id id)
    {
        std::lock_guard<std::mutex> guard(mMutex);
        auto found = mSemaphores.find(id);
        if (found == mSemaphores.end())
            return nullptr;
        std::shared_ptr<Semaphore> semaphore = std::move(found->second);
        mSemaphores.erase(found);
        return semaphore;
    }

private:
    std::mutex mMutex;
    sem_id mNextId = 1;
    std::unordered_map<sem_id, std::shared_ptr<Semaphore>> mSemaphores;
};

// Never destroyed: threads still running while the process exits may use it.
SemaphoreTable& table()
{
    static SemaphoreTable* sTable = new SemaphoreTable;
    return *sTable;
}

} // namespace

sem_id create_sem(int32 count, const char* name)
{
    if (count < 0)
        return B_BAD_VALUE;
    auto semaphore = std::make_shared<Semaphore>();
    semaphore->count = count;
    semaphore->name = name ? name : "";
    return table().add(std::move(semaphore));
}

status_t delete_sem(sem_id sem)
{
    // Leaves the table first, so later calls fail at the lookup; calls that already hold the
    // pointer find deleted set instead.
    std::shared_ptr<Semaphore> semaphore = table().remove(sem);
    if (!semaphore)
        return B_BAD_SEM_ID;
    {
        std::lock_guard<std::mutex> guard(semaphore->mutex);
        semaphore->deleted = true;
    }
    semaphore->changed.notify_all();
    return B_OK;
}

status_t acquire_sem(sem_id sem)
{
    return acquire_sem_timeout(sem, B_INFINITE_TIMEOUT);
}

status_t acquire_sem_timeout(sem_id sem, bigtime_t timeout)
{
    std::shared_ptr<Semaphore> semaphore = table().find(sem);
    if (!semaphore)
        return B_BAD_SEM_ID;

    std::unique_lock<std::mutex> guard(semaphore->mutex);
    // Deletion also ends the wait, or waiters on a count of 0 would sleep on with no id left to
    // release.
    auto available = [&] { return semaphore->deleted || semaphore->count > 0; };
    semaphore->waiters++;
    bool ready;
    if (timeout >= kLongestTimeout) {
        semaphore->changed.wait(guard, available);
        ready = true;
    } else {
        // The deadline is fixed once, so wake-ups that find nothing to take do not lengthen the
        // wait. A timeout of zero or less takes a free count or times out at once.
        auto deadline =
            std::chrono::steady_clock::now() + std::chrono::microseconds(timeout < 0 ? 0 : timeout);
        ready = semaphore->changed.wait_until(guard, deadline, available);
    }
    semaphore->waiters--;
    // Tested before the timeout and the count, so deletion wins even when units are left.
    if (semaphore->deleted)
        return B_BAD_SEM_ID;
    if (!ready)
        return B_TIMED_OUT;
    // The mutex has been held since the condition was found true, so the count is at least 1 here.
    semaphore->count--;
    return B_OK;
}

status_t release_sem(sem_id sem)
{
    return release_sem_count(sem, 1);
}

status_t release_sem_count(sem_id sem, int32 count)
{
    if (count <= 0)
        return B_BAD_VALUE;
    std::shared_ptr<Semaphore> semaphore = table().find(sem);
    if (!semaphore)
        return B_BAD_SEM_ID;
    {
        std::lock_guard<std::mutex> guard(semaphore->mutex);
        // delete_sem may have run between the lookup and this lock.
        if (semaphore->deleted)
            return B_BAD_SEM_ID;
        if (semaphore->count + count > INT32_MAX)
            return B_BAD_VALUE;
        semaphore->count += count;
    }
    // Wakes everyone because one release may serve several: with five waiting and a count of 2
    // released, two can proceed and the others wait again.
    semaphore->changed.notify_all();
    return B_OK;
}

// With no units and three threads waiting the answer is -3; with none waiting it is 0.
status_t get_sem_count(sem_id sem, int32* count)
{
    if (!count)
        return B_BAD_VALUE;
    std::shared_ptr<Semaphore> semaphore = table().find(sem);
    if (!semaphore)
        return B_BAD_SEM_ID;
    std::lock_guard<std::mutex> guard(semaphore->mutex);
    *count = semaphore->count > 0 ? int32(semaphore->count) : -semaphore->waiters;
    return B_OK;
}
