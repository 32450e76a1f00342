#pragma once

// The help overlay laid out in a game window of any size. Each row's name is wrapped in the
// room left of the keys' column, its key on its last line, as a table of contents sets its
// page numbers; the rows are cut into pages only when they do not all fit, and each page
// then says which it is at its foot. The overlay is drawn as large as asked while one page
// holds every row, else smaller, down to the font's own size, and only then in pages.

#include "display/hudText.h"

#include <string>
#include <vector>

struct helpRow
{
    std::string name;
    std::string key; // none for a heading
    bool heading = false;
    // Set after the name and never broken across lines: "(off: a command has the key)".
    std::string note;
};

struct helpLayout
{
    // The pixel size the overlay is drawn at (ScreenOverlay.h).
    int pixelSize = 1;
    // The texts of each page, in the overlay's pixels at that size; one page at least.
    std::vector<std::vector<hudText>> pages;
};

// The rows laid out in a view of width x height pixels, at pixelSize or less. pagesTurn: the
// help key turns the pages (its foot then says so).
helpLayout layOutHelp(const std::vector<helpRow>& rows, int width, int height, int pixelSize,
                      bool pagesTurn);
