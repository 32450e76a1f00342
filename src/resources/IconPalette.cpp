/*
 * Turns palette indices into colours by arithmetic, without a stored table. Both the search for a
 * nearest colour and the spreading into RGBA go through iconPaletteColor, so a change to the
 * palette there reaches both.
 */
#include "resources/IconPalette.h"

namespace {

const int kCubeLevels = 6;
const int kCubeSize = kCubeLevels * kCubeLevels * kCubeLevels;

uint8 cubeLevel(int level)
{
    return static_cast<uint8>(level * 51);
}

// Steps of 6 from 4 never meet the cube's levels (multiples of 51), so every colour of the
// palette is different.
uint8 greyLevel(int step)
{
    return static_cast<uint8>(4 + step * 6);
}

int squaredDistance(const iconColor& color, uint8 red, uint8 green, uint8 blue)
{
    int r = color.red - red;
    int g = color.green - green;
    int b = color.blue - blue;
    return r * r + g * g + b * b;
}

} // namespace

iconColor iconPaletteColor(uint8 index)
{
    // Tested first, since 255 would otherwise fall through to the greys.
    if (index == kIconTransparent)
        return iconColor{0, 0, 0, 0};
    if (index < kCubeSize) {
        // Index 100 splits into levels 2, 4 and 4, which give red 102, green 204 and blue 204.
        return iconColor{cubeLevel(index / 36), cubeLevel(index / 6 % 6), cubeLevel(index % 6),
                         255};
    }
    uint8 grey = greyLevel(index - kCubeSize);
    return iconColor{grey, grey, grey, 255};
}

uint8 nearestIconIndex(uint8 red, uint8 green, uint8 blue)
{
    uint8 best = 0;
    int bestDistance = 1 << 30;
    // Stops before the transparent index, so the answer is opaque. The strict comparison below
    // keeps the lowest index when distances tie.
    for (int index = 0; index < kIconTransparent; index++) {
        int distance =
            squaredDistance(iconPaletteColor(static_cast<uint8>(index)), red, green, blue);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<uint8>(index);
        }
    }
    return best;
}

void iconToRgba(const uint8* indices, size_t count, uint8* rgba)
{
    for (size_t i = 0; i < count; i++) {
        iconColor color = iconPaletteColor(indices[i]);
        rgba[4 * i] = color.red;
        rgba[4 * i + 1] = color.green;
        rgba[4 * i + 2] = color.blue;
        rgba[4 * i + 3] = color.alpha;
    }
}
