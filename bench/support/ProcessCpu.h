#pragma once

#include <sys/types.h>

// User and system time of the process, in seconds: from its CPU-time clock, to the
// nanosecond, else from /proc in clock ticks (a few of them in 6 s for a lean program).
double cpuSeconds(pid_t pid);
