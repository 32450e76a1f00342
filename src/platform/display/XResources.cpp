#include "platform/display/XResources.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cmath>
#include <cstdlib>

namespace {

// Far above any screen's, so that a value past it is taken for a mistake.
const float kHighestDpi = 2000;

} // namespace

float x_resources_dpi()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return 0;
    float dpi = 0;
    // The resources the connection read as it opened, from the root window's property.
    if (const char* resources = XResourceManagerString(display)) {
        XrmInitialize();
        if (XrmDatabase database = XrmGetStringDatabase(resources)) {
            char* type = nullptr;
            XrmValue value;
            if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) == True &&
                value.addr != nullptr) {
                char* end = nullptr;
                double parsed = std::strtod(value.addr, &end);
                if (end != value.addr && std::isfinite(parsed) && parsed > 0 &&
                    parsed < kHighestDpi)
                    dpi = static_cast<float>(parsed);
            }
            XrmDestroyDatabase(database);
        }
    }
    XCloseDisplay(display);
    return dpi;
}
