#pragma once

// Pixels of a screen region, 0xRRGGBB, row by row.

#include <cstddef>
#include <cstdint>
#include <vector>

struct Picture
{
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    // How many pixels differ from the other picture of the same size.
    int differingPixels(const Picture& other) const;
    int pixelsOtherThan(uint32_t colour) const;
    // How many pixels are not black.
    int litPixels() const { return pixelsOtherThan(0); }
};
