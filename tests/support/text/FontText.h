#pragma once

// Looks for text in the game's bitmap font in a picture of 0xRRGGBB pixels, row by row from
// the top. Since the font lands on whole pixels, a string drawn in it shows as exactly the
// font's pattern: every pixel of the glyphs in the text's colour, and no other pixel of the
// glyphs' boxes in that colour (whatever lies behind them).

#include <cstdint>
#include <string>
#include <vector>

struct FontPicture
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

struct TextPlace
{
    int left = -1;
    int top = -1;
    bool found() const { return left >= 0; }
};

// Two colours are taken for the same when no channel differs by more than 2.
bool sameColour(uint32_t a, uint32_t b);

// Text drawn at a pixel size above 1 has each pixel of the font as a square of that many
// pixels across, its cells as many times as large.

// Whether the text's cells stand with their top left corner at (left, top).
bool textAt(const FontPicture& picture, const std::string& utf8, uint32_t colour, int left, int top,
            int pixelSize = 1);
// The first place, row by row, where the text stands; not found() when it is nowhere.
TextPlace findText(const FontPicture& picture, const std::string& utf8, uint32_t colour,
                   int pixelSize = 1);
// The characters that stand one cell after another from (left, top), read as far as the font
// knows them and without the blanks after the last; empty unless the first is not a blank.
// A cell of another colour reads as a blank.
std::string readText(const FontPicture& picture, uint32_t colour, int left, int top);
// The digits that stand one cell after another from (left, top), as far as they go.
std::string readDigits(const FontPicture& picture, uint32_t colour, int left, int top);
