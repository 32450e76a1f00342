#pragma once

// The GL contexts of the game windows' views, which draw on their windows' own threads.
//
// Under X11 each view's context lives on an X connection of its own, not on SDL's: every
// bind, swap and size query of a view then waits for its own replies, and neither wakes the
// display thread, which sleeps on SDL's connection until an event comes, nor queues behind
// the other views' requests. A connection of its own is also a GL screen of its own for
// Mesa's software rasterisers, whose contexts then never walk each other's records (see
// GLLock.h). Its GL drawable is made once, so binding it again each frame makes nothing
// anew. A view that goes leaves its connection to the next view made, so that windows opened
// and closed for a long time keep as many connections as were ever open at once. Elsewhere
// (Wayland, or an X connection that cannot be opened) the view's context is SDL's, on SDL's
// connection, as the widget windows' context is.

#include <SDL.h>

struct ViewSurface;

// Display thread: a context for the window, current nowhere. Null on failure.
ViewSurface* view_surface_create(SDL_Window* window);
// Display thread: frees the context, which must be current nowhere, before its window goes.
void view_surface_delete(ViewSurface* surface);
// The drawing thread: makes the surface's context current on it; null makes none current
// (releasing the one this thread last made current here).
void view_surface_make_current(ViewSurface* surface);
void view_surface_swap(ViewSurface* surface);
// Whether the surface's context is on a GL screen of its own.
bool view_surface_has_own_screen(const ViewSurface* surface);
