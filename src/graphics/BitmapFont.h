#pragma once

// The game's own bitmap font: printable ASCII and the em dash, each glyph five pixels wide
// in a cell of kCellWidth x kCellHeight, so that text set in it lands on whole pixels and
// reads the same in every window. Pure data and arithmetic: no GL here, so that tests can
// set a string in the font and look for it in a captured picture.

#include <cstdint>
#include <vector>

class BitmapFont
{
public:
    static constexpr int kCellWidth = 6;
    static constexpr int kCellHeight = 11;
    // Rows of a glyph, from the top of the cell's one blank row down: seven rows down to
    // the baseline, then two for descenders.
    static constexpr int kGlyphRows = 9;
    static constexpr int kGlyphTop = 1;
    static constexpr int kGlyphWidth = 5;

    // The code points of UTF-8 text; a malformed or cut-off sequence gives one '?' for each
    // of its bytes, and the text ends at its first zero byte.
    static std::vector<uint32_t> codePoints(const char* utf8);
    // The glyph of a code point as rows from the top, bit 4 the leftmost pixel; a code point
    // the font lacks looks like '?'.
    static const uint8_t* glyphRows(uint32_t codePoint);
    // Whether the pixel at column x, row y of the text's box (kCellHeight rows, one cell per
    // code point) is set when the text is drawn.
    static bool pixelSet(const std::vector<uint32_t>& text, int x, int y);
    // The width in pixels of the text set in this font.
    static int textWidth(const char* utf8);
};
