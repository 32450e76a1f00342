#pragma once

// What the user sees of the screen, read back from the X server.

#include "platform/support/Rect.h"

#include <cstdint>

// The pixels inside frame (screen coordinates, edges inclusive) whose colour is not the
// given one; -1 when the screen cannot be read.
int screenPixelsOtherThan(const BRect& frame, uint8_t red, uint8_t green, uint8_t blue);
