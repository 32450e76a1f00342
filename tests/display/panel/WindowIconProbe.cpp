/*
 * Reads the icon that a visible window has published on the X server, as other programs would see
 * it. Each call opens its own connection, searches the window tree from the root for the exact
 * title, reads the icon property and closes the connection again. The result is filled in only
 * when true is returned.
 */
#include "WindowIconProbe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

std::string nameOf(Display* display, Window window)
{
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string name;
    // The length counts 32-bit units, so up to 4096 bytes of the title are read. A window without
    // the property leaves data null and yields an empty name.
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
        name.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return name;
}

// Searches depth first, because a window manager may put a program's window inside a frame of its
// own. Returns 0 when nothing matches.
Window findMapped(Display* display, Window parent, const std::string& title)
{
    Window root, up;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; i++) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable && nameOf(display, children[i]) == title)
            found = children[i];
        else
            found = findMapped(display, children[i], title);
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

} // namespace

bool readWindowIcon(const std::string& title, windowIcon* icon)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    bool found = false;
    Window window = findMapped(display, DefaultRootWindow(display), title);
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    if (window != 0 &&
        XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, 1 << 16,
                           False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data != nullptr) {
        // Format 32 properties arrive as longs: width, height, then the pixels.
        const unsigned long* values = reinterpret_cast<const unsigned long*>(data);
        if (count >= 2 && values[0] > 0 && values[1] > 0 && count >= 2 + values[0] * values[1]) {
            icon->width = static_cast<long>(values[0]);
            icon->height = static_cast<long>(values[1]);
            icon->corner = values[2] & 0xffffffffUL;
            // Skips the two sizes, then half the rows and half a row: for 16 by 16, index 2 + 8 *
            // 16 + 8 = 138. The mask drops the upper half of a 64-bit long.
            icon->centre = values[2 + (values[1] / 2) * values[0] + values[0] / 2] & 0xffffffffUL;
            found = true;
        }
        XFree(data);
    }
    XCloseDisplay(display);
    return found;
}
