#pragma once

// Kernel services: the clock, counting semaphores and threads.

#include "platform/support/SupportDefs.h"

typedef int32 sem_id;
typedef int32 thread_id;
typedef status_t (*thread_func)(void* data);

// Thread priorities. From B_REAL_TIME_DISPLAY_PRIORITY up a thread runs round-robin
// real-time where the host grants it, else at the host's normal priority, as every lower
// priority does; the value is kept for those who ask.
enum : int32
{
    B_LOW_PRIORITY = 5,
    B_NORMAL_PRIORITY = 10,
    B_DISPLAY_PRIORITY = 15,
    B_URGENT_DISPLAY_PRIORITY = 20,
    B_REAL_TIME_DISPLAY_PRIORITY = 100,
    B_URGENT_PRIORITY = 110,
    B_REAL_TIME_PRIORITY = 120,
};

const bigtime_t B_INFINITE_TIMEOUT = INT64_MAX;

// Monotonic time in microseconds (CLOCK_MONOTONIC), unless a test clock is installed.
bigtime_t system_time();

// Sleeps the calling thread for the given number of microseconds (through the test clock
// when one is installed). Returns B_OK.
status_t snooze(bigtime_t microseconds);

// A clock that tests put in place of the host's: system_time() answers now(), snooze()
// calls sleep(). The clock must outlive its installation; install nullptr to restore the
// host clock. May be called from any thread, but tests should install it before starting
// the threads that read it.
class SystemClock
{
public:
    virtual ~SystemClock() = default;
    virtual bigtime_t now() = 0;
    virtual void sleep(bigtime_t microseconds) = 0;
};
void set_system_clock(SystemClock* clock);

// Counting semaphores. acquire_sem blocks until the count is positive, then takes one.
// Ids are never reused within a run; every call on a deleted id answers B_BAD_SEM_ID.
// create_sem answers B_BAD_VALUE for a negative count.
sem_id create_sem(int32 count, const char* name);
status_t delete_sem(sem_id sem);
status_t acquire_sem(sem_id sem);
// Gives up after timeout microseconds with B_TIMED_OUT; a deleted semaphore answers
// B_BAD_SEM_ID to every waiter.
status_t acquire_sem_timeout(sem_id sem, bigtime_t timeout);
status_t release_sem(sem_id sem);
// B_BAD_VALUE for a count below 1.
status_t release_sem_count(sem_id sem, int32 count);
// The count when it is positive; otherwise minus the number of threads waiting.
status_t get_sem_count(sem_id sem, int32* count);

// Threads are made suspended by spawn_thread and start running at resume_thread
// (B_NOT_ALLOWED for a thread already started).
thread_id spawn_thread(thread_func function, const char* name, int32 priority, void* data);
status_t resume_thread(thread_id thread);
// Waits for the thread to end and reports what its function returned; a suspended thread
// is resumed first. The first wait retires the id: later calls answer B_BAD_THREAD_ID.
// A thread cannot wait for itself (B_NOT_ALLOWED).
status_t wait_for_thread(thread_id thread, status_t* exitValue);
// find_thread(nullptr): the calling thread's id (threads not made by spawn_thread get one
// on first call). With a name: a spawned thread of that name that has not ended, or
// B_NAME_NOT_FOUND.
thread_id find_thread(const char* name);
