// Playing: the fire key, a flight that shoots rocks, the frame rate and a new game.
#include "GameFixture.h"

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// Shots leave the ship's nose, so they fly through the middle of a window that rides with
// the ship.
ScreenRect middleOf(const ScreenWindow& window)
{
    int x = (window.frame.left + window.frame.right) / 2;
    int y = (window.frame.top + window.frame.bottom) / 2;
    return {x - 40, y - 40, x + 40, y + 40};
}

int mostLitPixels(const XScreen& screen, const ScreenRect& region, int frames)
{
    int most = 0;
    for (int i = 0; i < frames; i++) {
        most = std::max(most, screen.capture(region).litPixels());
        letRun(0.05);
    }
    return most;
}

int leastLitPixels(const XScreen& screen, const ScreenRect& region, int frames)
{
    int least = region.width() * region.height();
    for (int i = 0; i < frames; i++) {
        least = std::min(least, screen.capture(region).litPixels());
        letRun(0.05);
    }
    return least;
}

} // namespace

TEST_F(GameFixture, FireKeyHeld_PlaysShotSoundAndPutsShotsOnScreen)
{
    ScreenWindow game = waitForWindow(kGameTitle);
    ASSERT_TRUE(mScreen->focus(game));
    int litBefore = leastLitPixels(*mScreen, middleOf(game), 10);
    long audioBefore = mGame->audioBytes();

    ASSERT_TRUE(mScreen->xdotool("keydown Down"));
    int litFiring = mostLitPixels(*mScreen, middleOf(game), 20);
    ASSERT_TRUE(mScreen->xdotool("keyup Down"));

    EXPECT_GT(litFiring, litBefore + 100) << "no shot crossed the middle of the view";
    EXPECT_TRUE(eventually([&] { return mGame->soundAfter(audioBefore); }, 5s))
        << "the sound output stayed silent";
}

TEST_F(GameFixture, FlightFiringWhileTurning_DestroysRockAndScoreChanges)
{
    ScreenWindow game = waitForWindow(kGameTitle);
    Picture scoreBefore = capturePanel(panel::kScore);
    EXPECT_TRUE(sweepUntilScored(game, scoreBefore)) << "the score text never changed";
}

TEST_F(GameFixture, Scored_NewGameShowsScoreZeroAtOnce)
{
    ScreenWindow game = waitForWindow(kGameTitle);
    // A new game at once shows its score of 0, in place of the stored layout's "Score:".
    Picture stored = capturePanel(panel::kScore);
    clickOnPanel(panel::kNewGame);
    ASSERT_TRUE(
        eventually([&] { return capturePanel(panel::kScore).differingPixels(stored) > 0; }, 10s))
        << "the first new game showed no score";
    Picture zero = capturePanel(panel::kScore);

    // Small pieces add less than a point, which still shows as 0: play until it does not.
    ASSERT_TRUE(sweepUntilScored(game, zero)) << "the score text never changed";
    // The shots still in flight have run out by then, so nothing of the old game scores.
    letRun(2.5);
    clickOnPanel(panel::kNewGame);
    EXPECT_TRUE(
        eventually([&] { return capturePanel(panel::kScore).differingPixels(zero) == 0; }, 10s))
        << "the panel kept the last game's score";
}

TEST_F(GameFixture, FrameRateKey_ShowsQuestionMarkThenRateInTitle)
{
    ScreenWindow game = waitForWindow(kGameTitle);
    ASSERT_TRUE(mScreen->focus(game));
    ASSERT_TRUE(mScreen->holdUntilTitled("r", game, "Quellorbs! - ?", 10s))
        << "the title never showed \"Quellorbs! - ?\"";

    std::string rate;
    bool measured = eventually(
        [&] {
            std::vector<ScreenWindow> windows = mScreen->windowsTitledFrom("Quellorbs! - ");
            if (windows.size() != 1 || windows[0].title == "Quellorbs! - ?")
                return false;
            rate = windows[0].title.substr(std::string("Quellorbs! - ").size());
            return true;
        },
        10s);
    ASSERT_TRUE(measured) << "the title never showed a rate";
    ASSERT_FALSE(rate.empty());
    EXPECT_TRUE(std::all_of(rate.begin(), rate.end(), ::isdigit)) << rate;
}

TEST_F(GameFixture, ShieldsLost_NewGameRestoresShieldBar)
{
    ScreenWindow game = waitForWindow(kGameTitle);
    Picture fullBar = capturePanel(panel::kShieldBar);
    ASSERT_TRUE(mScreen->focus(game));
    // Flying about the box at full thrust runs into rocks sooner or later.
    ASSERT_TRUE(mScreen->xdotool("keydown w keydown KP_Up"));
    bool hit = eventually(
        [&] { return capturePanel(panel::kShieldBar).differingPixels(fullBar) > 0; }, 120s);
    mScreen->xdotool("keyup w keyup KP_Up");
    ASSERT_TRUE(hit) << "the ship never lost shields";

    clickOnPanel(panel::kNewGame);
    EXPECT_TRUE(eventually(
        [&] { return capturePanel(panel::kShieldBar).differingPixels(fullBar) == 0; }, 10s))
        << "the shield bar did not come back full";
}
