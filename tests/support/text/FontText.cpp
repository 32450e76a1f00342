#include "FontText.h"

#include "graphics/BitmapFont.h"

#include <cstdlib>
#include <utility>

namespace {

bool matchesAt(const FontPicture& picture, const std::vector<uint32_t>& text, uint32_t colour,
               int left, int top, int size)
{
    int width = static_cast<int>(text.size()) * BitmapFont::kCellWidth;
    if (left < 0 || top < 0 || left + width * size > picture.width ||
        top + BitmapFont::kCellHeight * size > picture.height)
        return false;
    // The glyph rows only: the cells' blank edges may touch other drawing.
    for (int y = BitmapFont::kGlyphTop * size;
         y < (BitmapFont::kGlyphTop + BitmapFont::kGlyphRows) * size; y++) {
        for (int x = 0; x < width * size; x++) {
            if (x / size % BitmapFont::kCellWidth >= BitmapFont::kGlyphWidth)
                continue;
            bool lit = sameColour(picture.at(left + x, top + y), colour);
            if (lit != BitmapFont::pixelSet(text, x / size, y / size))
                return false;
        }
    }
    return true;
}

} // namespace

bool sameColour(uint32_t a, uint32_t b)
{
    // The top byte is ignored. 0x102030 matches 0x122030 but not 0x132030.
    for (int shift : {0, 8, 16}) {
        int channelA = static_cast<int>((a >> shift) & 0xff);
        int channelB = static_cast<int>((b >> shift) & 0xff);
        if (std::abs(channelA - channelB) > 2)
            return false;
    }
    return true;
}

bool textAt(const FontPicture& picture, const std::string& utf8, uint32_t colour, int left, int top,
            int pixelSize)
{
    return matchesAt(picture, BitmapFont::codePoints(utf8.c_str()), colour, left, top, pixelSize);
}

TextPlace findText(const FontPicture& picture, const std::string& utf8, uint32_t colour,
                   int pixelSize)
{
    std::vector<uint32_t> text = BitmapFont::codePoints(utf8.c_str());
    for (int top = 0; top + BitmapFont::kCellHeight * pixelSize <= picture.height; top++) {
        for (int left = 0; left < picture.width; left++) {
            if (matchesAt(picture, text, colour, left, top, pixelSize))
                return {left, top};
        }
    }
    return {};
}

std::string readText(const FontPicture& picture, uint32_t colour, int left, int top)
{
    // Printable ASCII and the em dash, the blank last, as UTF-8.
    std::vector<std::pair<uint32_t, std::string>> glyphs;
    for (uint32_t c = 0x21; c <= 0x7e; c++)
        glyphs.emplace_back(c, std::string(1, static_cast<char>(c)));
    glyphs.emplace_back(0x2014, "\u2014");
    glyphs.emplace_back(' ', " ");
    std::string text;
    for (int cell = left;; cell += BitmapFont::kCellWidth) {
        const std::string* found = nullptr;
        for (const auto& [codePoint, utf8] : glyphs) {
            if (matchesAt(picture, {codePoint}, colour, cell, top, 1)) {
                found = &utf8;
                break;
            }
        }
        if (found == nullptr || (text.empty() && *found == " "))
            break;
        text += *found;
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::string readDigits(const FontPicture& picture, uint32_t colour, int left, int top)
{
    std::string digits;
    for (int cell = left;; cell += BitmapFont::kCellWidth) {
        char found = 0;
        for (char digit = '0'; digit <= '9' && found == 0; digit++) {
            if (matchesAt(picture, {static_cast<uint32_t>(digit)}, colour, cell, top, 1))
                found = digit;
        }
        if (found == 0)
            return digits;
        digits += found;
    }
}
