#pragma once

// How the GL calls of several threads are kept apart. Each GL view has a context of its own,
// drawn on its window's thread. Mesa's software rasteriser (llvmpipe) keeps every context
// of a screen in one list, and a call that maps a texture or buffer in one context (a
// texture upload or read-back, glBitmap, a swap, which maps the back buffer) walks the
// drawing records of all the others: if another thread adds to its records or frees them
// meanwhile, the walk reads freed memory and crashes. Drawing into one's own records, side
// by side with other contexts, is safe; only those walks must have the process to
// themselves. Hardware drivers keep their contexts apart and need no lock at all.
//
// So there are two kinds of turn, both per thread and nesting on it:
// - a frame turn (GLFrameGuard, taken by BGLView::LockGL for as long as its context is
//   current): shared with other frames where the renderer allows it;
// - a sole turn (GLSoleGuard) for the calls that walk other contexts' records: swaps,
//   texture uploads, read-backs, display lists compiled (they upload a buffer), and the
//   making and deleting of contexts. It waits until no other thread holds a turn of any
//   kind; taken inside a frame turn, the frame's share is given up for its time.
// How much they keep apart is the renderer's (gl_sharing_for), and whether each view's
// context is on a GL screen of its own (an X connection of its own): the software
// rasterisers' walks stay within a screen, so contexts that are alone on theirs need no
// turns at all. The first view's context made reads its GL_RENDERER and chooses once for
// the process. Until then, and for a renderer
// the table does not know, every frame is a sole turn. QUELL_GL_SHARING=frames|lookups|free
// in the environment overrides the choice (to measure, or to look for a driver's faults).
// A turn is never held while waiting for another thread, except for the turns themselves.

enum class GLSharing
{
    frames,  // every frame has the process to itself: unknown drivers
    lookups, // frames side by side; only the walks above have it to themselves
    free,    // no lock: the driver keeps its contexts apart
};

// Whether the views' contexts share one GL screen or each has a screen of its own.
enum class GLScreens
{
    shared,
    ownPerContext,
};

// The sharing that a renderer (GL_RENDERER) allows; an unknown or null one gets frames.
GLSharing gl_sharing_for(const char* renderer, GLScreens screens);
// Chooses the process's sharing by the renderer of the first view's context made (or the
// environment's override); later calls change nothing. Call with the context current.
void gl_choose_sharing(const char* renderer, GLScreens screens);
GLSharing gl_sharing();

void gl_lock_frame();
void gl_unlock_frame();
void gl_lock_sole();
// False, holding nothing more, when another thread holds a turn now.
bool gl_try_lock_sole();
void gl_unlock_sole();

class GLFrameGuard
{
public:
    GLFrameGuard() { gl_lock_frame(); }
    ~GLFrameGuard() { gl_unlock_frame(); }
    GLFrameGuard(const GLFrameGuard&) = delete;
    GLFrameGuard& operator=(const GLFrameGuard&) = delete;
};

class GLSoleGuard
{
public:
    GLSoleGuard() { gl_lock_sole(); }
    ~GLSoleGuard() { gl_unlock_sole(); }
    GLSoleGuard(const GLSoleGuard&) = delete;
    GLSoleGuard& operator=(const GLSoleGuard&) = delete;
};
