#pragma once

// The colours of the program's icons, which are stored one byte per pixel: indices 0 to 215
// are a 6 x 6 x 6 colour cube (index = 36 red + 6 green + blue, each level 0 to 5, from
// black to full), 216 to 254 greys from dark (4) to light (232) in steps of 6, and 255 is
// transparent.

#include "platform/support/SupportDefs.h"

#include <cstddef>

const uint8 kIconTransparent = 255;

struct iconColor
{
    uint8 red;
    uint8 green;
    uint8 blue;
    uint8 alpha;
};

iconColor iconPaletteColor(uint8 index);
// The opaque index whose colour lies nearest.
uint8 nearestIconIndex(uint8 red, uint8 green, uint8 blue);
// Spreads count indices into count RGBA quadruples.
void iconToRgba(const uint8* indices, size_t count, uint8* rgba);
