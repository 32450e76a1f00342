/*
 * Counts pixels by adding up comparisons, each 0 or 1. Pictures with unequal pixel counts differ
 * in every pixel of this one.
 */
#include "x11/Picture.h"

int Picture::differingPixels(const Picture& other) const
{
    if (other.pixels.size() != pixels.size())
        return static_cast<int>(pixels.size());
    int count = 0;
    for (size_t i = 0; i < pixels.size(); i++)
        count += pixels[i] != other.pixels[i];
    return count;
}

int Picture::pixelsOtherThan(uint32_t colour) const
{
    int count = 0;
    for (uint32_t pixel : pixels)
        count += pixel != colour;
    return count;
}
