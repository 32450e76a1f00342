#pragma once

// Starting the platform's back end. A program with a screen starts the display server
// before it makes its first window, and one with sound starts the sound device before its
// first sound; without them (or without a display or a sound card) the kits run without a
// screen and silent. Defined by the back end, which such a program links.

#include "platform/support/SupportDefs.h"

// Starts the display server: the thread that owns the screen, puts windows on it, draws
// their widgets and reads the keyboard. B_OK when a display answered, B_ERROR when there
// is none; a driver that shows nothing (SDL's dummy or offscreen) counts only when
// SDL_VIDEODRIVER names it. Later starts do nothing. Stopped at exit if not before, and for
// good.
status_t start_display_server();
// Closes every native window and lets go of the display.
void stop_display_server();

// Installs the mixer that game sounds play on; the device itself opens with the first
// sound made, and closes at exit.
void start_sound_device();
