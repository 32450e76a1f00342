#pragma once

// What the X server holds as a window's icon (_NET_WM_ICON), as a window manager reads it.

#include <string>

struct windowIcon
{
    long width = 0;
    long height = 0;
    unsigned long centre = 0; // ARGB of the middle pixel
    unsigned long corner = 0; // ARGB of the top left pixel
};

// False when no mapped window has that exact title or it has no icon.
bool readWindowIcon(const std::string& title, windowIcon* icon);
