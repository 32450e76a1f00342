#pragma once

// The game's windows as a player sees them on the screen, and the panel's buttons that the
// checks press.

#include "x11/XScreen.h"

#include <chrono>
#include <string>
#include <vector>

extern const char* const kPanelTitle;
extern const char* const kGameTitle;

// The single window of that exact title, once it is there; an id of 0 when it did not come.
ScreenWindow waitForSingleWindow(const XScreen& screen, const std::string& title,
                                 std::chrono::milliseconds timeout);
// The game windows: the plain title, or the title with the frame rate.
std::vector<ScreenWindow> gameWindows(const XScreen& screen);
// Whether the inside of the window, away from its edges, shows anything but black.
bool drawn(const XScreen& screen, const ScreenWindow& window);
// Whether the panel shows its Quit button yet.
bool quitButtonDrawn(const XScreen& screen, const ScreenWindow& panel);
bool clickQuit(const XScreen& screen, const ScreenWindow& panel);

// Seconds since then, for the lines the checks print.
double secondsSince(std::chrono::steady_clock::time_point then);
