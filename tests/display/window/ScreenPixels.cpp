/*
 * Counts the pixels in a rectangle of the screen that differ from a given colour, by reading the
 * root window over a display connection opened and closed within the call. The result is -1 when
 * the display or the image can't be had, which keeps failure apart from a count of zero.
 */
#include "ScreenPixels.h"

// Xlib's macros would clash with other names, so it comes last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

int screenPixelsOtherThan(const BRect& frame, uint8_t red, uint8_t green, uint8_t blue)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return -1;
    // Both edges of a BRect belong to it: from 10 to 109 the integer width is 99, but 100 pixels
    // are covered.
    int width = frame.IntegerWidth() + 1;
    int height = frame.IntegerHeight() + 1;
    XImage* image = XGetImage(display, DefaultRootWindow(display), static_cast<int>(frame.left),
                              static_cast<int>(frame.top), static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    int count = -1;
    if (image != nullptr) {
        count = 0;
        const unsigned long background = (static_cast<unsigned long>(red) << 16) |
                                         (static_cast<unsigned long>(green) << 8) | blue;
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                if ((XGetPixel(image, x, y) & 0xffffff) != background)
                    count++;
            }
        }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return count;
}
