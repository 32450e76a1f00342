/*
 * Answers each question over a new connection, so nothing is kept between calls and the windows
 * are looked up afresh. An id of 0 stands for no such window, and findWindowFrame then leaves the
 * caller's frame as it was.
 */
#include "XServer.h"

#include "x11/XConnection.h"
#include "x11/Xdotool.h"

namespace xserver {

bool findWindowFrame(const std::string& title, BRect* frame)
{
    ScreenWindow window = XConnection().findMapped(title);
    if (window.id == 0)
        return false;
    frame->Set(window.frame.left, window.frame.top, window.frame.right, window.frame.bottom);
    return true;
}

int countMapped(const std::string& title)
{
    int count = 0;
    for (const ScreenWindow& window : XConnection().topLevelWindows())
        if (window.title == title)
            count++;
    return count;
}

bool clickCloseBox(const std::string& title)
{
    XConnection connection;
    ScreenWindow window = connection.findMapped(title);
    return window.id != 0 && connection.requestClose(window.id);
}

bool xdotool(const std::string& arguments)
{
    // An empty display adds no DISPLAY to the command, so xdotool uses the one XvfbEnvironment
    // set.
    return runXdotool(std::string(), arguments);
}

} // namespace xserver
