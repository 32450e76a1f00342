#pragma once

// One line of text over the arena, at a place in the overlay's pixels (ScreenOverlay.h).

#include "graphics/ScreenOverlay.h"

#include <string>

struct hudText
{
    int left;
    int top;
    std::string text;
    OverlayColour colour;
};
