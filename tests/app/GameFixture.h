#pragma once

// Each test starts the real program on an X screen of its own and waits for its windows.

#include "Eventually.h"
#include "GameProcess.h"
#include "ScratchDirectory.h"
#include "x11/XScreen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Frames in the control panel's own coordinates (its content area from 0, 0), taken from
// its stored layout: the background view lies at (-8, -4).
namespace panel {
const ScreenRect kNewGame{8, 8, 128, 32};
const ScreenRect kNewWindow{15, 55, 122, 79};
const ScreenRect kKeyConfig{8, 178, 128, 202};
const ScreenRect kQuit{8, 205, 128, 229};
const ScreenRect kScore{11, 236, 122, 250};
const ScreenRect kShieldBar{10, 251, 130, 283};
const ScreenRect kHighScores{8, 287, 128, 311};
const ScreenRect kOptions{8, 314, 128, 338};
const ScreenRect kPlayTogether{8, 341, 128, 365};
} // namespace panel

extern const char* const kPanelTitle;
extern const char* const kGameTitle;

// Writes an options file that holds only the interface size (a per cent of
// kInterfaceSizes), as the options window would leave it, into the options folder under
// XDG_CONFIG_HOME: the next start draws its widget windows at that size.
void writeInterfaceSizeOption(int32_t percent);
// A region of a widget window at 100 %, where it lies at an interface size of percent.
ScreenRect scaledRegion(const ScreenRect& region, int32_t percent);

// The heads-up display's colours and its notice once the ship has burst.
namespace hud {
const uint32_t kText = 0xffff00;
const uint32_t kLostText = 0xff4c4c;
extern const char* const kShipLost;
} // namespace hud

// The keys a sweep holds: the fire key, and the turns tried one after another.
struct SweepKeys
{
    const char* fire;
    std::vector<const char*> turns;
};
extern const SweepKeys kKeypadSweeps;

class GameFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The single window of that exact title, waited for; fails the test when it does not
    // come.
    ScreenWindow waitForWindow(const std::string& title,
                               std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // The control panel of the game just started, once it is drawn, as mPanel.
    void waitForPanelDrawn();
    // The executable that SetUp starts: the build tree's when empty.
    virtual std::string program() const { return ""; }
    std::vector<ScreenWindow> gameWindows() const;
    ScreenWindow controlPanel() const;

    // A region of the panel, in screen coordinates.
    ScreenRect onPanel(const ScreenRect& region) const;
    void clickOnPanel(const ScreenRect& button);
    Picture capturePanel(const ScreenRect& region) const;
    // The inside of a window, away from its edges.
    Picture captureInside(const ScreenWindow& window) const;
    // Whether the window's picture changes within the timeout. The window is switched to the
    // camera outside the box first, which has every drifting rock in view (the ship's own
    // view may have none ahead of it).
    bool pictureMoves(const ScreenWindow& window,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // Whether the window's heads-up display shows the text in that colour.
    bool hudShows(const ScreenWindow& window, const std::string& text, uint32_t colour) const;
    // The score the window's display shows, or "" when it shows none.
    std::string hudScore(const ScreenWindow& window) const;

    // Fires while turning, one plane of the box after another, until the panel's score
    // differs from before and shows a point or more; false when it never does. A ship the
    // rocks burst meanwhile is replaced by a new game (N), as a player would.
    bool sweepUntilScored(const ScreenWindow& game, const Picture& before,
                          const SweepKeys& keys = kKeypadSweeps);

    // Holds an X key name down in the focused window for seconds.
    void holdKeys(const ScreenWindow& window, const std::string& keys, double seconds);

    // Quits with the panel's Quit button and starts the program again on the same screen
    // and home, with its log and sound in a folder of the next run; then waits for the panel
    // to be drawn, unless told that it may not show (a game window that starts full screen
    // covers it).
    void restart(bool panelShows = true);

    std::unique_ptr<ScratchDirectory> mScratch;
    std::unique_ptr<XScreen> mScreen;
    std::unique_ptr<GameProcess> mGame;
    ScreenWindow mPanel;
    int mRuns = 0; // the runs after the first
};

// The same, with a data folder of the test's own for the program, so that only what its game
// makes there (records, recordings) is there.
class OwnDataGameFixture : public GameFixture
{
protected:
    void SetUp() override;
    void TearDown() override;
    // The program's folder in it, quellorbs/.
    std::string gameDataFolder() const { return mData->path() + "/quellorbs"; }

    std::unique_ptr<ScratchDirectory> mData;

private:
    std::string mOldData;
};
