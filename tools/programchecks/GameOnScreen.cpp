/*
 * Finds the game's windows by title, looks for lit pixels in them and presses the panel's Quit
 * button, all through the XScreen passed in. Nothing is remembered between calls: positions come
 * from the frame in the ScreenWindow the caller holds, so a window that has moved must be looked
 * up again. A caller first waits for a window, checks its id, and then waits until it is drawn
 * before clicking.
 */
#include "GameOnScreen.h"

#include "Eventually.h"

const char* const kPanelTitle = " Control Panel    ";
const char* const kGameTitle = "Quellorbs!";

namespace {

// The Quit button, in the panel's own coordinates.
const ScreenRect kQuitButton{8, 205, 128, 229};

} // namespace

ScreenWindow waitForSingleWindow(const XScreen& screen, const std::string& title,
                                 std::chrono::milliseconds timeout)
{
    ScreenWindow found;
    eventually(
        [&] {
            std::vector<ScreenWindow> matching = screen.windowsTitled(title);
            // Two windows of the same title count as not there yet. Only a lone match is stored,
            // so a timeout returns the ScreenWindow as it was constructed.
            if (matching.size() != 1)
                return false;
            found = matching.front();
            return true;
        },
        timeout);
    return found;
}

std::vector<ScreenWindow> gameWindows(const XScreen& screen)
{
    std::vector<ScreenWindow> games = screen.windowsTitled(kGameTitle);
    // The separator belongs to the prefix, so a title that merely begins with the game's name is
    // left out.
    for (const ScreenWindow& window : screen.windowsTitledFrom(std::string(kGameTitle) + " - "))
        games.push_back(window);
    return games;
}

bool drawn(const XScreen& screen, const ScreenWindow& window)
{
    const ScreenRect& frame = window.frame;
    return screen.capture({frame.left + 4, frame.top + 4, frame.right - 4, frame.bottom - 4})
               .litPixels() > 0;
}

bool quitButtonDrawn(const XScreen& screen, const ScreenWindow& panel)
{
    const ScreenRect& at = panel.frame;
    return screen
               .capture({at.left + kQuitButton.left, at.top + kQuitButton.top,
                         at.left + kQuitButton.right, at.top + kQuitButton.bottom})
               .litPixels() > 0;
}

bool clickQuit(const XScreen& screen, const ScreenWindow& panel)
{
    // The middle of the button is (68, 217) in the panel: (8 + 128) / 2 and (205 + 229) / 2.
    return screen.click(panel.frame.left + (kQuitButton.left + kQuitButton.right) / 2,
                        panel.frame.top + (kQuitButton.top + kQuitButton.bottom) / 2);
}

double secondsSince(std::chrono::steady_clock::time_point then)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - then).count();
}
