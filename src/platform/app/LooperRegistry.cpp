/*
 * Maps looper addresses to the lock and queue that belong to them, under one mutex. Each lookup
 * compares addresses without following them and returns a shared pointer copied under the mutex,
 * so the lock or queue stays valid even if the looper is removed right after.
 */
#include "platform/app/LooperRegistry.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace {

struct Entry
{
    // Not owned; it serves as the key and may be compared after the looper is gone, but not
    // followed.
    BLooper* looper;
    std::shared_ptr<LooperLock> lock;
    std::shared_ptr<LooperQueue> queue;
};

struct Registry
{
    std::mutex mutex;
    std::vector<Entry> entries;
};

// Never destroyed: threads still running while the process exits may use it.
Registry& registry()
{
    static Registry* sRegistry = new Registry;
    return *sRegistry;
}

} // namespace

void LooperRegistry::add(BLooper* looper, std::shared_ptr<LooperLock> lock,
                         std::shared_ptr<LooperQueue> queue)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.mutex);
    r.entries.push_back(Entry{looper, std::move(lock), std::move(queue)});
}

void LooperRegistry::remove(const BLooper* looper)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.mutex);
    r.entries.erase(std::remove_if(r.entries.begin(), r.entries.end(),
                                   [&](const Entry& entry) { return entry.looper == looper; }),
                    r.entries.end());
}

std::shared_ptr<LooperLock> LooperRegistry::lockOf(const BLooper* looper)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.mutex);
    // A linear search in creation order; an unknown or null address falls through to null.
    for (const Entry& entry : r.entries) {
        if (entry.looper == looper)
            return entry.lock;
    }
    return nullptr;
}

std::shared_ptr<LooperQueue> LooperRegistry::queueOf(const BLooper* looper)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.mutex);
    for (const Entry& entry : r.entries) {
        if (entry.looper == looper)
            return entry.queue;
    }
    return nullptr;
}

std::vector<BLooper*> LooperRegistry::all()
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.mutex);
    // A snapshot of plain pointers: once the mutex is released, a looper in it may be deleted, so
    // it should be reached through lockOf or queueOf.
    std::vector<BLooper*> loopers;
    for (const Entry& entry : r.entries)
        loopers.push_back(entry.looper);
    return loopers;
}
