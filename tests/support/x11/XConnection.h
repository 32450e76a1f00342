#pragma once

// A connection of the test's own to the X server, which looks at the screen from outside as
// the user and the window manager would. Windows may close while they are looked at: an
// error about one means "not there" and never ends the test program.

#include "x11/Picture.h"
#include "x11/ScreenWindow.h"

#include <string>
#include <vector>

struct _XDisplay;

class XConnection
{
public:
    // To the display of that name; empty: $DISPLAY.
    explicit XConnection(const std::string& display = std::string());
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    bool isOpen() const { return mDisplay != nullptr; }

    // The mapped children of the root window, in stacking order.
    std::vector<ScreenWindow> topLevelWindows();
    // The first mapped window anywhere below the root whose title is exactly that; id 0 when
    // there is none.
    ScreenWindow findMapped(const std::string& title);
    // The items of a property of 32-bit values (such as _NET_WM_ICON); empty when the window
    // or the property is missing.
    std::vector<unsigned long> cardinals(unsigned long window, const char* property);
    // Turns the keyboard's auto-repeat on or off for the whole server, so that a key held
    // down with xdotool sends one press and no more.
    bool setKeyRepeat(bool on);
    // Presses (down) or releases the key of that keysym name ("KP_Left") through the XTest
    // extension, as xdotool does, and returns once the server has taken it, so that the
    // caller knows when it went out; false when the key or XTest is missing.
    bool sendKey(const std::string& keysym, bool down);
    // What a click on the window's close box sends: WM_DELETE_WINDOW.
    bool requestClose(unsigned long window);
    // Empty when the region is not on the screen.
    Picture capture(const ScreenRect& region);

private:
    std::string titleOf(unsigned long window);
    // False when the window is not mapped (or gone).
    bool describe(unsigned long window, ScreenWindow* found);
    unsigned long findBelow(unsigned long parent, const std::string& title);

    _XDisplay* mDisplay;
};
