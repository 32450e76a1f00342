/*
 * Hands out one process-wide mutex, built at the first call.
 */
#include "platform/interface/GLLock.h"

std::recursive_mutex& gl_lock()
{
    static std::recursive_mutex lock;
    return lock;
}
