#include "display/helpOverlay.h"

#include "graphics/BitmapFont.h"

#include <algorithm>

namespace {

const int kMargin = 6;
// The lines are one pixel closer than the font's cells, the blank rows of the cells still
// apart, so that the whole list fits the 351 pixels of a new window.
const int kLine = BitmapFont::kCellHeight - 1;
const int kHeadingGap = kLine / 2;
// Between the longest name and the keys' column.
const int kKeyGap = 2 * BitmapFont::kCellWidth;
// The narrowest room a name is wrapped in, in cells.
const int kLeastNameCells = 8;

const OverlayColour kText = {1, 1, 1, 1};
const OverlayColour kHeading = {1, 1, 0, 1};
const OverlayColour kKey = {0, 1, 1, 1};
const OverlayColour kFoot = {0.6f, 0.6f, 0.6f, 1};

int widthOf(const std::string& text)
{
    return BitmapFont::textWidth(text.c_str());
}

// Whether the byte begins a character of UTF-8 text.
bool startsCharacter(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xc0) != 0x80;
}

// A word too long for the room, cut into pieces that fit it, at least one character each.
std::vector<std::string> cutWord(const std::string& word, int room)
{
    const size_t perPiece = std::max(1, room / BitmapFont::kCellWidth);
    std::vector<std::string> pieces;
    std::string piece;
    size_t characters = 0;
    for (char byte : word) {
        if (startsCharacter(byte) && characters == perPiece) {
            pieces.push_back(piece);
            piece.clear();
            characters = 0;
        }
        if (startsCharacter(byte))
            characters++;
        piece += byte;
    }
    if (!piece.empty())
        pieces.push_back(piece);
    return pieces;
}

// The name's words and then the note, as lines that fit the room; none of them is empty.
std::vector<std::string> wrapped(const helpRow& row, int room)
{
    std::vector<std::string> words;
    size_t from = 0;
    while (from <= row.name.size()) {
        size_t space = row.name.find(' ', from);
        if (space == std::string::npos)
            space = row.name.size();
        if (space > from)
            words.push_back(row.name.substr(from, space - from));
        from = space + 1;
    }
    if (!row.note.empty())
        words.push_back(row.note);

    std::vector<std::string> lines;
    std::string line;
    for (const std::string& word : words) {
        const std::string longer = line.empty() ? word : line + " " + word;
        if (widthOf(longer) <= room) {
            line = longer;
            continue;
        }
        if (!line.empty())
            lines.push_back(line);
        line.clear();
        std::vector<std::string> pieces = cutWord(word, room);
        for (size_t i = 0; i + 1 < pieces.size(); i++)
            lines.push_back(pieces[i]);
        line = pieces.back();
    }
    if (!line.empty() || lines.empty())
        lines.push_back(line);
    return lines;
}

struct block
{
    std::vector<std::string> lines;
    const helpRow* row;
};

// The blocks placed from the top down to bottom, a new page where the next block would
// pass it; a heading goes on with the first row after it. Answers the pages.
std::vector<std::vector<hudText>> placed(const std::vector<block>& blocks, int keyLeft, int bottom)
{
    std::vector<std::vector<hudText>> pages(1);
    int top = kMargin;
    for (size_t i = 0; i < blocks.size(); i++) {
        const block& at = blocks[i];
        const int height = static_cast<int>(at.lines.size()) * kLine;
        int gap = at.row->heading && top > kMargin ? kHeadingGap : 0;
        int needed = gap + height;
        if (at.row->heading && i + 1 < blocks.size())
            needed += static_cast<int>(blocks[i + 1].lines.size()) * kLine;
        if (top + needed > bottom && top > kMargin) {
            pages.emplace_back();
            top = kMargin;
            gap = 0;
        }
        top += gap;
        std::vector<hudText>& page = pages.back();
        for (size_t line = 0; line < at.lines.size(); line++)
            page.push_back({kMargin, top + static_cast<int>(line) * kLine, at.lines[line],
                            at.row->heading ? kHeading : kText});
        if (!at.row->key.empty())
            page.push_back({keyLeft, top + height - kLine, at.row->key, kKey});
        top += height;
    }
    return pages;
}

std::vector<std::vector<hudText>> paged(const std::vector<helpRow>& rows, int width, int height,
                                        bool pagesTurn)
{
    int keyWidth = 0;
    int longestName = 0;
    for (const helpRow& row : rows) {
        if (row.heading)
            continue;
        keyWidth = std::max(keyWidth, widthOf(row.key));
        longestName =
            std::max(longestName, widthOf(row.note.empty() ? row.name : row.name + " " + row.note));
    }
    // The keys stand after the longest name, or as far right as the window lets them.
    int keyLeft = kMargin + longestName + kKeyGap;
    if (keyLeft + keyWidth > width - kMargin)
        keyLeft = std::max(kMargin + kLeastNameCells * BitmapFont::kCellWidth + kKeyGap,
                           width - kMargin - keyWidth);
    const int nameRoom = keyLeft - kKeyGap - kMargin;
    const int headingRoom = std::max(nameRoom, width - 2 * kMargin);

    std::vector<block> blocks;
    for (const helpRow& row : rows)
        blocks.push_back({wrapped(row, row.heading ? headingRoom : nameRoom), &row});

    std::vector<std::vector<hudText>> pages = placed(blocks, keyLeft, height - kMargin);
    if (pages.size() == 1)
        return pages;
    // Room for the foot that says which page it is.
    const int foot = height - kMargin - kLine;
    pages = placed(blocks, keyLeft, foot);
    const std::string count = std::to_string(pages.size());
    for (size_t page = 0; page < pages.size(); page++) {
        std::string text = "Page " + std::to_string(page + 1) + " of " + count;
        if (pagesTurn)
            text += page + 1 < pages.size() ? ", F1: next" : ", F1: close";
        pages[page].push_back({kMargin, foot, text, kFoot});
    }
    return pages;
}

} // namespace

helpLayout layOutHelp(const std::vector<helpRow>& rows, int width, int height, int pixelSize,
                      bool pagesTurn)
{
    helpLayout layout;
    for (int size = std::max(1, pixelSize);; size--) {
        layout.pixelSize = size;
        layout.pages = paged(rows, width / size, height / size, pagesTurn);
        if (layout.pages.size() == 1 || size == 1)
            return layout;
    }
}
