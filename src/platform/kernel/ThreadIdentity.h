#pragma once

// Inside the platform layer: how threads that the layer starts itself (looper threads) get
// the same kind of id that spawn_thread hands out and find_thread(nullptr) answers.

#include "platform/kernel/OS.h"

// A fresh id, never handed out before in this run.
thread_id allocate_thread_id();
// Makes id the calling thread's own; call first thing on a new thread.
void adopt_thread_id(thread_id id);
// Names the calling thread for debuggers and `top` (the host keeps 15 characters).
void name_current_thread(const char* name);
// Gives the calling thread the host scheduling that its priority asks for. Priorities from
// B_REAL_TIME_DISPLAY_PRIORITY up run round-robin real-time where the process may use it
// (root, or an RLIMIT_RTPRIO that allows it) and under the normal scheduler where it may
// not, which is never an error; their timer slack is 1 µs either way, so that their sleeps
// end on time. Lower priorities keep the normal scheduler.
void apply_thread_priority(int32 priority);
