#pragma once

// The X server the display tests run on (an Xvfb of the test program's own, started before
// the first test and stopped after the last; see XvfbEnvironment.cpp), and a few looks at
// it from outside, as the user and the window manager would have: where a window is, its
// title, the close box.

#include "platform/support/Rect.h"

#include <string>

namespace xserver {

// The window's frame on screen (content area, edges inclusive), found by its exact title;
// false when no mapped window has that title.
bool findWindowFrame(const std::string& title, BRect* frame);
// How many mapped windows have exactly that title.
int countMapped(const std::string& title);
// Asks the window of that title to close, as a click on its close box does.
bool clickCloseBox(const std::string& title);
// Runs xdotool with the arguments; true when it succeeded.
bool xdotool(const std::string& arguments);

} // namespace xserver
