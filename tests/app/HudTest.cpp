// The heads-up display of a game window as the player sees it on the screen: the score, the
// notice and the empty shields once a ramming flight has burst the ship, a new game with N,
// and the help on F1.
#include "FontText.h"
#include "GameFixture.h"

#include <algorithm>
#include <cmath>

using namespace std::chrono_literals;

namespace {

const uint32_t kHelpText = 0xffffff;
const uint32_t kHelpKey = 0x00ffff;
const uint32_t kHudBarFill = 0x3399ff;
const int kHudBarInside = 58 * 5; // the display's bar inside its frame, in pixels
const uint32_t kPanelBarFill = 0x1b41ff;

int countOf(const Picture& picture, uint32_t colour)
{
    return static_cast<int>(std::count(picture.pixels.begin(), picture.pixels.end(), colour));
}

class HudTest : public GameFixture
{
protected:
    bool shows(const std::string& text, uint32_t colour)
    {
        return hudShows(mGameWindow, text, colour);
    }
    std::string scoreShown() { return hudScore(mGameWindow); }

    // The fraction of each shield bar that is filled: the display's and the panel's, whose
    // full bar is given.
    float hudShields()
    {
        return countOf(captureInside(mGameWindow), kHudBarFill) / static_cast<float>(kHudBarInside);
    }
    float panelShields(const Picture& fullBar)
    {
        return countOf(capturePanel(panel::kShieldBar), kPanelBarFill) /
               static_cast<float>(countOf(fullBar, kPanelBarFill));
    }

    ScreenWindow mGameWindow;
};

TEST_F(HudTest, RammingFlight_ShowsShipLostUntilNewGame_HelpShowsTheKeys)
{
    mGameWindow = waitForWindow(kGameTitle);
    Picture panelScoreBefore = capturePanel(panel::kScore);
    Picture fullBar = capturePanel(panel::kShieldBar);
    // Both read from captures of the window as it is drawn: one capture may catch a frame
    // the window has not finished placing, so both are asked again until they hold.
    ASSERT_TRUE(eventually([&] { return scoreShown() == "0" && shows("Wave 1", hud::kText); }, 10s))
        << scoreShown();

    // Thrust, fire and pitch at once: the shots score now and then, and the ship, ever
    // faster, runs into the rocks until it bursts.
    ASSERT_TRUE(mScreen->focus(mGameWindow));
    ASSERT_TRUE(mScreen->xdotool("keydown space keydown Down keydown KP_Up"));
    bool lost = eventually([&] { return shows(hud::kShipLost, hud::kLostText); }, 150s);
    mScreen->xdotool("keyup space keyup Down keyup KP_Up");
    ASSERT_TRUE(lost) << "the display never showed the ship lost";

    // The display shows a score exactly when the panel's score text has changed.
    std::string score = scoreShown();
    ASSERT_FALSE(score.empty());
    bool panelScored = capturePanel(panel::kScore).differingPixels(panelScoreBefore) > 0;
    EXPECT_EQ(panelScored, score != "0") << "the display shows " << score;
    EXPECT_TRUE(shows("Shields", hud::kText));
    ASSERT_GT(countOf(fullBar, kPanelBarFill), 0);
    EXPECT_TRUE(
        eventually([&] { return std::abs(hudShields() - panelShields(fullBar)) < 0.03f; }, 10s))
        << "the display's bar is " << hudShields() << " full, the panel's "
        << panelShields(fullBar);

    ASSERT_TRUE(mScreen->focus(mGameWindow));
    ASSERT_TRUE(mScreen->xdotool("key n"));
    EXPECT_TRUE(eventually(
        [&] { return !shows(hud::kShipLost, hud::kLostText) && scoreShown() == "0"; }, 10s));
    EXPECT_TRUE(eventually(
        [&] { return capturePanel(panel::kShieldBar).differingPixels(fullBar) == 0; }, 10s))
        << "the panel's shield bar did not come back full";

    ASSERT_TRUE(mScreen->xdotool("key F1"));
    EXPECT_TRUE(eventually([&] { return shows("Pivoting Left", kHelpText); }, 10s));
    EXPECT_TRUE(shows("Num4", kHelpKey));
    EXPECT_TRUE(shows("Show/hide this help", kHelpText));
    ASSERT_TRUE(mScreen->xdotool("key Escape"));
    EXPECT_TRUE(eventually([&] { return !shows("Pivoting Left", kHelpText); }, 10s));
    EXPECT_EQ("0", scoreShown());
}

} // namespace
