#pragma once

// A thread with a message queue: messages are handled one at a time, in arrival order,
// with the looper's lock held.

#include "platform/app/Handler.h"
#include "platform/kernel/OS.h"

#include <memory>

class BMessage;
class LooperQueue;

const int32 B_LOOPER_PORT_DEFAULT_CAPACITY = 200;

class BLooper : public BHandler
{
public:
    explicit BLooper(const char* name = nullptr, int32 priority = B_NORMAL_PRIORITY,
                     int32 portCapacity = B_LOOPER_PORT_DEFAULT_CAPACITY);
    // Only Quit() (or the loop ending on '_qrq') deletes a running looper.
    ~BLooper() override;

    // Starts the looper's thread and answers its id; B_ERROR when called a second time.
    // Run does not lock the looper: it is unlocked afterwards unless the caller holds it.
    virtual thread_id Run();
    // Ends the loop and deletes the looper. On the looper's own thread it returns to the
    // handler, and the loop stops and deletes the looper once the handler is done. From
    // another thread it needs the lock (it takes it if the caller does not hold it),
    // waits for the looper's thread to end without handling anything more, and deletes
    // the looper; the caller does not unlock afterwards. On a looper never run, it just
    // deletes it.
    virtual void Quit();
    // Asked when '_qrq' (B_QUIT_REQUESTED) arrives: true lets the looper quit. The base
    // answers true.
    virtual bool QuitRequested();

    // Queues a copy of message (or an empty message with that code); safe from any
    // thread. Blocks while the queue is full, except on the looper's own thread and
    // before Run (nobody would empty it). B_BAD_VALUE for a null message; B_ERROR once
    // the looper is quitting. Messages still queued when it quits are deleted.
    status_t PostMessage(BMessage* message);
    status_t PostMessage(uint32 what);
    // Queues for a handler of this looper (null: the looper itself); dispatched to that
    // handler's MessageReceived, or dropped if the handler has left meanwhile.
    // B_MISMATCHED_VALUES for a handler of another looper.
    status_t PostMessage(BMessage* message, BHandler* handler);
    // PostMessage for a looper known only by an address that may be stale (a pointer that
    // came in a message): the address is looked up, never followed, and the message goes
    // into the queue of the looper that lives there without waiting for room. B_BAD_VALUE
    // when no looper lives there, B_ERROR once it is quitting.
    static status_t PostMessageIfAlive(BLooper* looper, BMessage* message);
    // The same for a handler of that looper (null: the looper itself); dropped when it is
    // handled if the handler has left the looper meanwhile.
    static status_t PostMessageIfAlive(BLooper* looper, BMessage* message, BHandler* handler);
    // Whether a looper lives at that address and has not begun to quit; the address is
    // looked up, never followed, and no lock is taken.
    static bool IsAlive(const BLooper* looper);

    // Dispatches one message to its handler; subclasses may intercept codes here.
    virtual void DispatchMessage(BMessage* message, BHandler* handler);

    // The recursive lock. Lock answers false when the looper is gone or quitting.
    bool Lock();
    // Lock that gives up: B_OK, B_TIMED_OUT after timeout microseconds, or B_BAD_VALUE
    // when the looper is gone or quitting.
    status_t LockWithTimeout(bigtime_t timeout);
    // LockWithTimeout for a looper known only by an address that may be stale (a pointer
    // that came in a message): the address is looked up, never followed, until the looper
    // is found alive and locked. B_BAD_VALUE when no looper lives there.
    static status_t LockLooper(BLooper* looper, bigtime_t timeout);
    void Unlock();
    bool IsLocked() const; // by the calling thread
    int32 CountLocks() const;

    // A handler belongs to one looper at a time; adding one of another looper is ignored.
    void AddHandler(BHandler* handler);
    // False for a handler not in this looper, and for the looper itself.
    bool RemoveHandler(BHandler* handler);

    // The message being dispatched, on the looper's thread; null otherwise.
    BMessage* CurrentMessage() const;
    // The looper's thread, or B_ERROR before Run.
    thread_id Thread() const;
    int32 Priority() const { return mPriority; }
    int32 QueueCapacity() const { return mCapacity; }
    // Messages waiting in the queue.
    int32 CountQueuedMessages() const;

protected:
    // The loop itself, run by Run()'s thread; BApplication runs it on the calling thread.
    // Returns once the looper quits.
    void runLoop();
    // Makes the calling thread the looper's own, for a loop run on a thread it did not
    // start. Returns the thread's id.
    thread_id adoptCallingThread();
    // Stops taking messages and locks: the loop ends after the message being handled,
    // waiting posters and lockers are refused.
    void beginQuit();
    bool isRunning() const;
    bool onLooperThread() const;
    // Waits until no other thread holds the lock, even once quitting.
    void waitUntilUnlocked();

private:
    void threadMain();
    bool hasHandler(BHandler* handler) const;

    struct State;
    std::unique_ptr<State> mState;
    int32 mPriority;
    int32 mCapacity;
};
