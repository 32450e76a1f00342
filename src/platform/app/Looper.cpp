#include "platform/app/Looper.h"

#include "platform/app/AppDefs.h"
#include "platform/app/LooperLock.h"
#include "platform/app/LooperQueue.h"
#include "platform/app/LooperRegistry.h"
#include "platform/app/Message.h"
#include "platform/kernel/ThreadIdentity.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

struct BLooper::State
{
    explicit State(int32 capacity)
        : lock(std::make_shared<LooperLock>()), queue(std::make_shared<LooperQueue>(capacity))
    {
    }

    // Shared with threads that wait on them, so they survive the looper.
    std::shared_ptr<LooperLock> lock;
    std::shared_ptr<LooperQueue> queue;

    // Guards only the handler list and is separate from the looper's lock, so handlers can be
    // added or removed without holding that lock.
    mutable std::mutex handlersMutex;
    std::vector<BHandler*> handlers;

    // Holds the new thread back until Run has stored its std::thread.
    std::mutex launchMutex;
    // The looper's name when Run started it: the thread takes its own name from this copy,
    // since another thread may rename the looper under its lock meanwhile.
    std::string threadName;
    std::thread thread;
    std::atomic<thread_id> threadId{B_ERROR};
    std::atomic<bool> running{false};

    // Touched only on the looper's thread.
    bool quitOnOwnThread = false;
    BMessage* currentMessage = nullptr;
};

BLooper::BLooper(const char* name, int32 priority, int32 portCapacity)
    : BHandler(name), mPriority(priority),
      mCapacity(portCapacity < 1 ? B_LOOPER_PORT_DEFAULT_CAPACITY : portCapacity)
{
    mState = std::make_unique<State>(mCapacity);
    // The looper is a handler of itself, so messages posted to it pass the same ownership and
    // membership checks as those for other handlers.
    mLooper = this;
    mState->handlers.push_back(this);
    LooperRegistry::add(this, mState->lock, mState->queue);
}

BLooper::~BLooper()
{
    // Unregistering comes first, so that lookups by address stop finding this looper before its
    // state is torn down.
    LooperRegistry::remove(this);
    beginQuit();
    if (mState->thread.joinable()) {
        // A thread cannot join itself. When the loop's own thread deletes the looper, the
        // std::thread is detached, since destroying a joinable one ends the process.
        if (mState->thread.get_id() == std::this_thread::get_id())
            mState->thread.detach();
        else
            mState->thread.join();
    }
    mState->queue->discardAll();
    std::lock_guard<std::mutex> guard(mState->handlersMutex);
    // The list includes the looper itself. Clearing its mLooper keeps ~BHandler, which runs after
    // this destructor, from calling RemoveHandler on a looper already destroyed.
    for (BHandler* handler : mState->handlers) {
        if (handler->mLooper == this)
            handler->mLooper = nullptr;
    }
}

thread_id BLooper::Run()
{
    if (mState->running.exchange(true))
        return B_ERROR;
    thread_id id = allocate_thread_id();
    mState->threadId = id;
    mState->threadName = Name() != nullptr ? Name() : "";
    std::lock_guard<std::mutex> launch(mState->launchMutex);
    try {
        mState->thread = std::thread(&BLooper::threadMain, this);
    } catch (const std::system_error&) {
        mState->threadId = B_ERROR;
        mState->running = false;
        return B_NO_MEMORY;
    }
    return id;
}

void BLooper::threadMain()
{
    {
        std::lock_guard<std::mutex> launched(mState->launchMutex);
    }
    adopt_thread_id(mState->threadId);
    name_current_thread(mState->threadName.c_str());
    apply_thread_priority(mPriority);
    runLoop();
    // A looper quit by another thread is deleted by that thread, after joining this one.
    if (mState->quitOnOwnThread)
        delete this;
}

void BLooper::runLoop()
{
    QueuedMessage entry;
    while (mState->queue->pop(&entry)) {
        // Refused when another thread began to quit after the pop. The message is no longer in the
        // queue, so it must be deleted here.
        if (mState->lock->acquire() != B_OK) {
            delete entry.message;
            break;
        }
        BHandler* handler = entry.handler ? entry.handler : this;
        // Compares pointers without following them, so a handler that was deleted after the
        // message was queued is simply skipped.
        if (hasHandler(handler)) {
            mState->currentMessage = entry.message;
            DispatchMessage(entry.message, handler);
            mState->currentMessage = nullptr;
        }
        delete entry.message;
        mState->lock->release();
    }
}

void BLooper::Quit()
{
    // There is no loop to end, so the looper goes at once and must not be touched by the caller
    // afterwards.
    if (!isRunning()) {
        delete this;
        return;
    }
    if (onLooperThread()) {
        // The loop ends once the handler that asked returns; then the thread deletes us.
        mState->quitOnOwnThread = true;
        // Deleting here would destroy the looper under the handler still running on it. Closing
        // the queue makes the next pop fail, and threadMain then sees quitOnOwnThread.
        beginQuit();
        return;
    }
    if (!IsLocked() && !Lock())
        return; // already quitting
    // Closing must precede the join: this thread holds the lock, and the loop may be waiting for
    // it. The close wakes the loop with a refusal; without it both threads would wait forever.
    beginQuit();
    if (mState->thread.joinable())
        mState->thread.join();
    delete this;
}

bool BLooper::QuitRequested()
{
    return true;
}

void BLooper::beginQuit()
{
    mState->queue->close();
    mState->lock->close();
}

bool BLooper::isRunning() const
{
    return mState->running;
}

bool BLooper::onLooperThread() const
{
    return mState->threadId == find_thread(nullptr);
}

thread_id BLooper::adoptCallingThread()
{
    thread_id id = find_thread(nullptr);
    mState->threadId = id;
    mState->running = true;
    return id;
}

void BLooper::waitUntilUnlocked()
{
    // A plain acquire would be refused once the lock is closed; this one still waits for the
    // current holder to leave.
    mState->lock->acquireEvenIfClosed();
    mState->lock->release();
}

status_t BLooper::PostMessage(BMessage* message)
{
    return PostMessage(message, nullptr);
}

status_t BLooper::PostMessage(uint32 what)
{
    BMessage message(what);
    return PostMessage(&message, nullptr);
}

status_t BLooper::PostMessage(BMessage* message, BHandler* handler)
{
    if (!message)
        return B_BAD_VALUE;
    if (handler && handler->Looper() != this)
        return B_MISMATCHED_VALUES;
    BMessage* copy = new (std::nothrow) BMessage(*message);
    if (!copy)
        return B_NO_MEMORY;
    // Waiting for room would deadlock the looper's own thread, and before Run nobody
    // makes room.
    bool mayOverfill = !isRunning() || onLooperThread();
    // Once the message is in, the looper may handle it, quit and be deleted before push
    // returns; the queue must outlive that.
    std::shared_ptr<LooperQueue> queue = mState->queue;
    // The queue owns the copy only when push succeeds; on refusal it is still ours to delete.
    status_t result = queue->push(QueuedMessage{copy, handler}, mayOverfill);
    if (result != B_OK)
        delete copy;
    return result;
}

status_t BLooper::PostMessageIfAlive(BLooper* looper, BMessage* message)
{
    return PostMessageIfAlive(looper, message, nullptr);
}

status_t BLooper::PostMessageIfAlive(BLooper* looper, BMessage* message, BHandler* handler)
{
    if (!message)
        return B_BAD_VALUE;
    // The shared pointer keeps the queue valid even if the looper is deleted before the push. The
    // handler cannot be checked here without following a stale address, so runLoop checks it on
    // arrival.
    std::shared_ptr<LooperQueue> queue = LooperRegistry::queueOf(looper);
    if (!queue)
        return B_BAD_VALUE;
    BMessage* copy = new (std::nothrow) BMessage(*message);
    if (!copy)
        return B_NO_MEMORY;
    // A looper that has begun to quit has closed its queue, before any of it is destroyed.
    status_t result = queue->push(QueuedMessage{copy, handler}, true);
    if (result != B_OK)
        delete copy;
    return result;
}

bool BLooper::IsAlive(const BLooper* looper)
{
    std::shared_ptr<LooperQueue> queue = LooperRegistry::queueOf(looper);
    return queue && !queue->isClosed();
}

void BLooper::DispatchMessage(BMessage* message, BHandler* handler)
{
    // A quit request addressed to another handler of this looper is passed on as an ordinary
    // message.
    if (message->what == B_QUIT_REQUESTED && handler == this) {
        if (QuitRequested())
            Quit();
        return;
    }
    handler->MessageReceived(message);
}

bool BLooper::Lock()
{
    return LockWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}

status_t BLooper::LockWithTimeout(bigtime_t timeout)
{
    // Looked up by address, so that a looper already deleted is refused untouched.
    std::shared_ptr<LooperLock> lock = LooperRegistry::lockOf(this);
    if (!lock)
        return B_BAD_VALUE;
    return lock->acquire(timeout);
}

status_t BLooper::LockLooper(BLooper* looper, bigtime_t timeout)
{
    std::shared_ptr<LooperLock> lock = LooperRegistry::lockOf(looper);
    if (!lock)
        return B_BAD_VALUE;
    return lock->acquire(timeout);
}

void BLooper::Unlock()
{
    // Released, the looper may quit and be deleted before release returns.
    std::shared_ptr<LooperLock> lock = mState->lock;
    lock->release();
}

bool BLooper::IsLocked() const
{
    return mState->lock->isHeldByCaller();
}

int32 BLooper::CountLocks() const
{
    return mState->lock->count();
}

void BLooper::AddHandler(BHandler* handler)
{
    // A handler already in this looper passes this test and is caught by the search below, so
    // adding it twice has no effect.
    if (!handler || (handler->mLooper && handler->mLooper != this))
        return;
    std::lock_guard<std::mutex> guard(mState->handlersMutex);
    if (std::find(mState->handlers.begin(), mState->handlers.end(), handler) !=
        mState->handlers.end())
        return;
    mState->handlers.push_back(handler);
    handler->mLooper = this;
}

bool BLooper::RemoveHandler(BHandler* handler)
{
    // The looper stays in its own list for life, because messages without a handler are dispatched
    // to it.
    if (!handler || handler == this)
        return false;
    std::lock_guard<std::mutex> guard(mState->handlersMutex);
    auto found = std::find(mState->handlers.begin(), mState->handlers.end(), handler);
    if (found == mState->handlers.end())
        return false;
    mState->handlers.erase(found);
    handler->mLooper = nullptr;
    return true;
}

bool BLooper::hasHandler(BHandler* handler) const
{
    std::lock_guard<std::mutex> guard(mState->handlersMutex);
    return std::find(mState->handlers.begin(), mState->handlers.end(), handler) !=
           mState->handlers.end();
}

BMessage* BLooper::CurrentMessage() const
{
    // The thread check comes first because currentMessage is not synchronized and may be read only
    // by the thread that writes it.
    return onLooperThread() ? mState->currentMessage : nullptr;
}

thread_id BLooper::Thread() const
{
    return mState->threadId;
}

int32 BLooper::CountQueuedMessages() const
{
    return mState->queue->count();
}
