#pragma once

// The keyboard and mouse of the X server, driven as a user would, through xdotool.

#include <string>

// Runs xdotool with the arguments on that display (empty: $DISPLAY); true when it succeeded.
bool runXdotool(const std::string& display, const std::string& arguments);
