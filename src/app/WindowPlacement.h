#pragma once

// Where another game window opens: a little right of and below the last one opened, so that
// the player sees a new window rather than one lying exactly on the last.

#include "platform/support/Rect.h"

// How far each new window moves from the last, right and down, in pixels.
constexpr float kWindowCascadeStep = 24;

// last moved kWindowCascadeStep right and down. A frame that would then leave the screen
// starts again from the screen's left edge, or its top, or both, whichever it crossed.
BRect cascadedWindowFrame(BRect last, BRect screen);
