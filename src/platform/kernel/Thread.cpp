// Threads that start suspended, and the thread ids shared by every thread of the process.

#include "platform/kernel/OS.h"
#include "platform/kernel/ThreadIdentity.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <unordered_map>

namespace {

std::atomic<thread_id> sNextThreadId{1};
thread_local thread_id sCurrentThreadId = 0;

enum class ThreadState
{
    Suspended,
    Running,
    Done
};

struct ThreadRecord
{
    std::mutex mutex;
    std::condition_variable ended;
    ThreadState state = ThreadState::Suspended;
    status_t exitValue = B_OK;
    thread_func function = nullptr;
    void* data = nullptr;
    std::string name;
    int32 priority = B_NORMAL_PRIORITY;
};

// Threads made by spawn_thread, from their creation until someone has waited for them.
class ThreadTable
{
public:
    void add(thread_id id, std::shared_ptr<ThreadRecord> record)
    {
        std::lock_guard<std::mutex> guard(mMutex);
        mThreads.emplace(id, std::move(record));
    }

    std::shared_ptr<ThreadRecord> find(thread_id id)
    {
        std::lock_guard<std::mutex> guard(mMutex);
        auto found = mThreads.find(id);
        return found == mThreads.end() ? nullptr : found->second;
    }

    void remove(thread_id id)
    {
        std::lock_guard<std::mutex> guard(mMutex);
        mThreads.erase(id);
    }

    // The id of a thread of that name that has not ended, or B_NAME_NOT_FOUND.
    thread_id findLiving(const std::string& name)
    {
        std::lock_guard<std::mutex> guard(mMutex);
        for (auto& [id, record] : mThreads) {
            std::lock_guard<std::mutex> recordGuard(record->mutex);
            if (record->state != ThreadState::Done && record->name == name)
                return id;
        }
        return B_NAME_NOT_FOUND;
    }

private:
    std::mutex mMutex;
    std::unordered_map<thread_id, std::shared_ptr<ThreadRecord>> mThreads;
};

// Never destroyed: threads still running while the process exits may use it.
ThreadTable& table()
{
    static ThreadTable* sTable = new ThreadTable;
    return *sTable;
}

void runThread(thread_id id, std::shared_ptr<ThreadRecord> record)
{
    adopt_thread_id(id);
    name_current_thread(record->name.c_str());
    apply_thread_priority(record->priority);
    status_t exitValue = record->function(record->data);
    {
        std::lock_guard<std::mutex> guard(record->mutex);
        record->state = ThreadState::Done;
        record->exitValue = exitValue;
    }
    record->ended.notify_all();
}

// Called with record->mutex held and the thread suspended.
status_t start(thread_id id, const std::shared_ptr<ThreadRecord>& record)
{
    try {
        std::thread(runThread, id, record).detach();
    } catch (const std::system_error&) {
        return B_NO_MEMORY;
    }
    record->state = ThreadState::Running;
    return B_OK;
}

} // namespace

thread_id allocate_thread_id()
{
    return sNextThreadId.fetch_add(1, std::memory_order_relaxed);
}

void adopt_thread_id(thread_id id)
{
    sCurrentThreadId = id;
}

void name_current_thread(const char* name)
{
    char shortName[16] = {};
    if (name)
        std::snprintf(shortName, sizeof shortName, "%s", name);
    pthread_setname_np(pthread_self(), shortName);
}

namespace {

// The kernel's scheduling attributes, as sched_setattr takes them; glibc has no wrapper.
struct SchedulingAttributes
{
    uint32_t size;
    uint32_t policy;
    uint64_t flags;
    int32_t nice;
    uint32_t priority;
    uint64_t runtime;
    uint64_t deadline;
    uint64_t period;
};

void request_short_slice()
{
    SchedulingAttributes attributes = {};
    attributes.size = sizeof attributes;
    attributes.policy = SCHED_OTHER;
    attributes.nice = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
    attributes.runtime = 100000; // ns: the shortest slice the kernel grants
    syscall(SYS_sched_setattr, 0, &attributes, 0u);
}

} // namespace

void apply_thread_priority(int32 priority)
{
    if (priority < B_REAL_TIME_DISPLAY_PRIORITY)
        return;
    // In nanoseconds; the host's default of 50 µs would let each sleep run that much late.
    prctl(PR_SET_TIMERSLACK, 1000UL, 0UL, 0UL, 0UL);
    // 100 maps to the lowest real-time level, so that each step above stays above it.
    int level = int(priority - B_REAL_TIME_DISPLAY_PRIORITY) + sched_get_priority_min(SCHED_RR);
    sched_param parameters = {};
    parameters.sched_priority = std::min(level, sched_get_priority_max(SCHED_RR));
    if (pthread_setschedparam(pthread_self(), SCHED_RR, &parameters) == 0)
        return;
    // Refused without the right to it (EPERM). The fair scheduler still lets any thread ask
    // for a short slice, which puts its wake-ups ahead of threads that run on; kernels
    // before 6.12 ignore the request.
    request_short_slice();
}

thread_id spawn_thread(thread_func function, const char* name, int32 priority, void* data)
{
    if (!function)
        return B_BAD_VALUE;
    auto record = std::make_shared<ThreadRecord>();
    record->function = function;
    record->data = data;
    record->name = name ? name : "";
    record->priority = priority;
    thread_id id = allocate_thread_id();
    table().add(id, std::move(record));
    return id;
}

status_t resume_thread(thread_id thread)
{
    std::shared_ptr<ThreadRecord> record = table().find(thread);
    if (!record)
        return B_BAD_THREAD_ID;
    std::lock_guard<std::mutex> guard(record->mutex);
    if (record->state != ThreadState::Suspended)
        return B_NOT_ALLOWED;
    return start(thread, record);
}

status_t wait_for_thread(thread_id thread, status_t* exitValue)
{
    if (thread == find_thread(nullptr))
        return B_NOT_ALLOWED;
    std::shared_ptr<ThreadRecord> record = table().find(thread);
    if (!record)
        return B_BAD_THREAD_ID;

    std::unique_lock<std::mutex> guard(record->mutex);
    // A thread nobody resumed would be waited for forever; waiting starts it.
    if (record->state == ThreadState::Suspended) {
        status_t started = start(thread, record);
        if (started != B_OK)
            return started;
    }
    record->ended.wait(guard, [&] { return record->state == ThreadState::Done; });
    if (exitValue)
        *exitValue = record->exitValue;
    guard.unlock();
    table().remove(thread);
    return B_OK;
}

thread_id find_thread(const char* name)
{
    if (name)
        return table().findLiving(name);
    if (sCurrentThreadId == 0)
        sCurrentThreadId = allocate_thread_id();
    return sCurrentThreadId;
}
