#pragma once

// A window on the X screen as another client sees it.

#include "x11/ScreenRect.h"

#include <string>

struct ScreenWindow
{
    unsigned long id = 0; // 0: no such window
    std::string title;
    ScreenRect frame; // the content area, in screen coordinates
};
