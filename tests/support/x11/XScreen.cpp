/*
 * Looks at and drives one test's X display. Each look opens a connection for that call alone, so a
 * returned list of windows is a snapshot that may be out of date by the next call. Input goes
 * through xdotool() instead. The searches by title and by id filter windows().
 */
#include "x11/XScreen.h"

#include "Eventually.h"

#include "x11/XConnection.h"
#include "x11/Xdotool.h"

std::vector<ScreenWindow> XScreen::windows() const
{
    return XConnection(display()).topLevelWindows();
}

std::vector<ScreenWindow> XScreen::windowsTitled(const std::string& title) const
{
    std::vector<ScreenWindow> matching;
    for (const ScreenWindow& window : windows())
        if (window.title == title)
            matching.push_back(window);
    return matching;
}

std::vector<ScreenWindow> XScreen::windowsTitledFrom(const std::string& prefix) const
{
    std::vector<ScreenWindow> matching;
    for (const ScreenWindow& window : windows())
        if (window.title.compare(0, prefix.size(), prefix) == 0)
            matching.push_back(window);
    return matching;
}

Picture XScreen::capture(const ScreenRect& region) const
{
    return XConnection(display()).capture(region);
}

bool XScreen::xdotool(const std::string& arguments) const
{
    // With no server running, display() is empty and runXdotool would fall back to $DISPLAY, which
    // may be somebody's real screen.
    return started() && runXdotool(display(), arguments);
}

bool XScreen::focus(const ScreenWindow& window) const
{
    return xdotool("windowfocus --sync " + std::to_string(window.id));
}

bool XScreen::click(int x, int y) const
{
    // A synchronous move waits for the pointer to leave where it was, up to 15 s when it is
    // there already (as when the same button is clicked twice): a step beside comes first.
    int beside = x > 0 ? x - 1 : x + 1;
    // At x = 0 the step beside goes to 1, so no negative coordinate is passed.
    return xdotool("mousemove " + std::to_string(beside) + " " + std::to_string(y) +
                   " mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

bool XScreen::holdUntilTitled(const std::string& key, const ScreenWindow& window,
                              const std::string& prefix, std::chrono::milliseconds timeout) const
{
    if (!xdotool("keydown " + key))
        return false;
    // The result is kept, not returned, because the key must come up after a timeout too. An empty
    // prefix matches at once, even for a window that is gone.
    bool titled = eventually(
        [&] { return titleOf(window.id).compare(0, prefix.size(), prefix) == 0; }, timeout);
    // The keyup stands first: after "titled &&" it would be skipped on a timeout and the key would
    // stay down.
    return xdotool("keyup " + key) && titled;
}

std::string XScreen::titleOf(unsigned long id) const
{
    for (const ScreenWindow& window : windows())
        if (window.id == id)
            return window.title;
    return std::string();
}

bool XScreen::requestClose(const ScreenWindow& window) const
{
    return XConnection(display()).requestClose(window.id);
}
