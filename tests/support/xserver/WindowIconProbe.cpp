/*
 * Finds a window by title and reduces its icon property to a size and two sample pixels.
 */
#include "WindowIconProbe.h"

#include "x11/XConnection.h"

#include <vector>

bool readWindowIcon(const std::string& title, windowIcon* icon)
{
    XConnection connection;
    ScreenWindow window = connection.findMapped(title);
    if (window.id == 0)
        return false;
    // Width, height, then the pixels.
    std::vector<unsigned long> values = connection.cardinals(window.id, "_NET_WM_ICON");
    // Checked before any pixel is read, and icon is left untouched on failure.
    if (values.size() < 2 || values[0] == 0 || values[1] == 0 ||
        values.size() < 2 + values[0] * values[1])
        return false;
    icon->width = static_cast<long>(values[0]);
    icon->height = static_cast<long>(values[1]);
    icon->corner = values[2];
    // In a 4x4 icon this is index 2 + 2 * 4 + 2 = 12, row 2, column 2.
    icon->centre = values[2 + (values[1] / 2) * values[0] + values[0] / 2];
    return true;
}
