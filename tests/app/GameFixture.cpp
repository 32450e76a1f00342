/*
 * Runs the program under test on an X screen of its own and drives it as a player would, by window
 * titles, keys, clicks and captured pictures. SetUp brings up folder, screen and process in turn,
 * then stores the panel's window in mPanel. Panel clicks and captures are offset by that stored
 * frame, so they need waitForPanelDrawn to have found the panel first.
 */
#include "GameFixture.h"

#include <sstream>

const char* const kPanelTitle = " Control Panel    ";
const char* const kGameTitle = "Quellorbs!";

void GameFixture::SetUp()
{
    mScratch = std::make_unique<ScratchDirectory>();
    mScreen = std::make_unique<XScreen>();
    ASSERT_TRUE(mScreen->started()) << "Xvfb did not start; is the xvfb package installed?";
    mGame = std::make_unique<GameProcess>(mScreen->display(), mScratch->path(),
                                          std::vector<std::string>(), program());
    ASSERT_TRUE(mGame->started());
    // A fatal assertion inside a helper only returns from that helper; this wrapper makes SetUp
    // stop too.
    ASSERT_NO_FATAL_FAILURE(waitForPanelDrawn());
    ASSERT_NE(0u, waitForWindow(kGameTitle).id) << mGame->log();
}

void GameFixture::waitForPanelDrawn()
{
    mPanel = waitForWindow(kPanelTitle);
    ASSERT_NE(0u, mPanel.id) << mGame->log();
    // The panel's widgets are first drawn once the game windows are made; a picture of the
    // panel, or a click on it, waits for that first frame.
    ASSERT_TRUE(eventually([&] { return capturePanel(panel::kNewGame).litPixels() > 0; },
                           std::chrono::seconds(20)))
        << "the control panel was never drawn\n"
        << mGame->log();
}

void GameFixture::TearDown()
{
    // GoogleTest calls TearDown even after SetUp fails, so mGame is still null when the screen did
    // not start.
    if (HasFailure() && mGame)
        std::cerr << "The program's output:\n" << mGame->log() << "\n";
    // Reverse of the order in SetUp: the process goes before the screen it draws on and the folder
    // it was given.
    mGame.reset();
    mScreen.reset();
    mScratch.reset();
}

ScreenWindow GameFixture::waitForWindow(const std::string& title, std::chrono::milliseconds timeout)
{
    ScreenWindow found;
    bool appeared = eventually(
        [&] {
            std::vector<ScreenWindow> matching = mScreen->windowsTitled(title);
            // None or several matches both keep the wait going, so a duplicate title ends in a
            // timeout.
            if (matching.size() != 1)
                return false;
            found = matching.front();
            return true;
        },
        timeout);
    // This does not stop the test; callers that need the window check its id against 0.
    EXPECT_TRUE(appeared) << "no single window titled \"" << title << "\"";
    return found;
}

std::vector<ScreenWindow> GameFixture::gameWindows() const
{
    // The plain title, or the title with the frame rate.
    std::vector<ScreenWindow> games = mScreen->windowsTitled(kGameTitle);
    for (const ScreenWindow& window : mScreen->windowsTitledFrom(std::string(kGameTitle) + " - "))
        games.push_back(window);
    return games;
}

ScreenWindow GameFixture::controlPanel() const
{
    std::vector<ScreenWindow> panels = mScreen->windowsTitled(kPanelTitle);
    return panels.empty() ? ScreenWindow() : panels.front();
}

ScreenRect GameFixture::onPanel(const ScreenRect& region) const
{
    // With the panel at (100, 50), kNewGame {8, 8, 128, 32} becomes {108, 58, 228, 82}, and
    // clickOnPanel hits (168, 70).
    return {mPanel.frame.left + region.left, mPanel.frame.top + region.top,
            mPanel.frame.left + region.right, mPanel.frame.top + region.bottom};
}

void GameFixture::clickOnPanel(const ScreenRect& button)
{
    ScreenRect screen = onPanel(button);
    ASSERT_TRUE(mScreen->click((screen.left + screen.right) / 2, (screen.top + screen.bottom) / 2));
}

Picture GameFixture::capturePanel(const ScreenRect& region) const
{
    return mScreen->capture(onPanel(region));
}

Picture GameFixture::captureInside(const ScreenWindow& window) const
{
    const ScreenRect& frame = window.frame;
    return mScreen->capture({frame.left + 4, frame.top + 4, frame.right - 4, frame.bottom - 4});
}

bool GameFixture::pictureMoves(const ScreenWindow& window, std::chrono::milliseconds timeout)
{
    if (!mScreen->focus(window) || !mScreen->xdotool("type ="))
        return false;
    // Gives the camera switch time to show, so that it is not itself taken for movement.
    letRun(0.2);
    Picture first = captureInside(window);
    return eventually([&] { return captureInside(window).differingPixels(first) > 0; }, timeout);
}

void GameFixture::holdKeys(const ScreenWindow& window, const std::string& keys, double seconds)
{
    ASSERT_TRUE(mScreen->focus(window));
    ASSERT_TRUE(mScreen->xdotool("keydown " + keys));
    letRun(seconds);
    ASSERT_TRUE(mScreen->xdotool("keyup " + keys));
}

bool GameFixture::sweepUntilScored(const ScreenWindow& game, const Picture& before)
{
    if (!mScreen->focus(game) || !mScreen->xdotool("keydown Down"))
        return false;
    const char* const sweeps[] = {"KP_Left", "KP_Up", "KP_Left KP_Up", "KP_Right KP_Begin"};
    bool scored = false;
    for (const char* turn : sweeps) {
        mScreen->xdotool(std::string("keydown ") + turn);
        // Any changed pixel counts as a score, so before must be a capture of the same region.
        // Four sweeps of 20 seconds bound the search at about 80.
        scored = eventually([&] { return capturePanel(panel::kScore).differingPixels(before) > 0; },
                            std::chrono::seconds(20));
        // Released before the break, so no turning key stays down after a hit.
        mScreen->xdotool(std::string("keyup ") + turn);
        if (scored)
            break;
    }
    mScreen->xdotool("keyup Down");
    return scored;
}
