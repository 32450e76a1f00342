#pragma once

// One lock for every GL call of the process, whatever the context. Each GL view has a
// context of its own, but Mesa's software rasteriser (llvmpipe) keeps every context of a
// screen in one list, and a call that maps a texture or buffer in one context (glBitmap,
// a texture upload, a swap) walks the drawing records of all the others while their
// threads add to them and free them: two threads issuing GL calls at once can crash it.
// A thread takes the lock before it makes a context current and lets go once none is
// current; it nests on one thread. It is never held while waiting for another thread,
// except for the lock itself.

#include <mutex>

std::recursive_mutex& gl_lock();

typedef std::lock_guard<std::recursive_mutex> GLGuard;
