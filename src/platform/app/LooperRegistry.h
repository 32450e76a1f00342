#pragma once

// Inside the platform layer: every looper alive in the process, in the order they were
// made, with its lock. Locking goes through here, so that a looper already deleted is
// refused rather than touched.

#include <memory>
#include <vector>

class BLooper;
class LooperLock;
class LooperQueue;

class LooperRegistry
{
public:
    static void add(BLooper* looper, std::shared_ptr<LooperLock> lock,
                    std::shared_ptr<LooperQueue> queue);
    static void remove(const BLooper* looper);
    // The looper's lock, or null when the looper is not (or no longer) alive.
    static std::shared_ptr<LooperLock> lockOf(const BLooper* looper);
    // The looper's queue, or null when the looper is not (or no longer) alive.
    static std::shared_ptr<LooperQueue> queueOf(const BLooper* looper);
    static std::vector<BLooper*> all();
};
