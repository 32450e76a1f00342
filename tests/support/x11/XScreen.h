#pragma once

// An Xvfb of one test's own and what a user would see on it: the windows by title, where
// they are, their pixels, and the keyboard and mouse through xdotool.

#include "x11/Picture.h"
#include "x11/ScreenWindow.h"
#include "x11/XvfbServer.h"

#include <chrono>
#include <string>
#include <vector>

class XScreen
{
public:
    // Starts Xvfb on a free display and waits until it takes clients.
    XScreen() = default;
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;

    bool started() const { return mServer.started(); }
    // ":N"
    const std::string& display() const { return mServer.display(); }
    // The server's process, -1 when it did not start.
    pid_t serverPid() const { return mServer.pid(); }

    // The mapped top-level windows, in stacking order.
    std::vector<ScreenWindow> windows() const;
    std::vector<ScreenWindow> windowsTitled(const std::string& title) const;
    // The windows whose title starts with prefix.
    std::vector<ScreenWindow> windowsTitledFrom(const std::string& prefix) const;
    Picture capture(const ScreenRect& region) const;

    // Runs xdotool on this display; true when it succeeded.
    bool xdotool(const std::string& arguments) const;
    // Gives the window the keyboard focus, as clicking into it would.
    bool focus(const ScreenWindow& window) const;
    bool click(int x, int y) const;
    // Holds a key down in the focused window until that window's title starts with prefix
    // (the key has been seen) or the timeout has passed, then lets it go; true when the
    // title came. Released at once, the key does not repeat.
    bool holdUntilTitled(const std::string& key, const ScreenWindow& window,
                         const std::string& prefix, std::chrono::milliseconds timeout) const;
    // The title of the window with that id, empty when it is not mapped.
    std::string titleOf(unsigned long id) const;
    // The window manager's close box: WM_DELETE_WINDOW.
    bool requestClose(const ScreenWindow& window) const;

private:
    XvfbServer mServer;
};
