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
