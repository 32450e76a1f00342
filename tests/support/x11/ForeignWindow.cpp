/*
 * Shows a small window over an X connection of its own and gives it the focus. If the display
 * cannot be opened, the object does nothing.
 */
#include "x11/ForeignWindow.h"

#include <X11/Xlib.h>

ForeignWindow::ForeignWindow(const std::string& display)
    : mDisplay(XOpenDisplay(display.empty() ? nullptr : display.c_str()))
{
    if (mDisplay == nullptr)
        return;
    mWindow =
        XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 900, 700, 100, 100, 0, 0, 0);
    XSelectInput(mDisplay, mWindow, StructureNotifyMask);
    XMapRaised(mDisplay, mWindow);
    XEvent event;
    // X refuses the focus to a window that is not viewable yet.
    do
        XNextEvent(mDisplay, &event);
    while (event.type != MapNotify);
    XSetInputFocus(mDisplay, mWindow, RevertToParent, CurrentTime);
    XSync(mDisplay, False);
}

ForeignWindow::~ForeignWindow()
{
    if (mDisplay == nullptr)
        return;
    XDestroyWindow(mDisplay, mWindow);
    XCloseDisplay(mDisplay);
}
