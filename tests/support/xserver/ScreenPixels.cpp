/*
 * Captures a region of the screen and counts the pixels off a colour packed as 0xRRGGBB, so that
 * 255, 128, 0 becomes 0xFF8000.
 */
#include "ScreenPixels.h"

#include "x11/XConnection.h"

int screenPixelsOtherThan(const BRect& frame, uint8_t red, uint8_t green, uint8_t blue)
{
    // A BRect's width is right minus left: 10 to 19 gives 10 + 9 = 19, still the inclusive edge.
    ScreenRect region{static_cast<int>(frame.left), static_cast<int>(frame.top),
                      static_cast<int>(frame.left) + frame.IntegerWidth(),
                      static_cast<int>(frame.top) + frame.IntegerHeight()};
    Picture picture = XConnection().capture(region);
    if (picture.pixels.empty())
        return -1;
    return picture.pixelsOtherThan((static_cast<uint32_t>(red) << 16) |
                                   (static_cast<uint32_t>(green) << 8) | blue);
}
