// Pausing and full screen as a player meets them: P and the keyboard going to another
// program freeze the game with "Paused" over it, and F11 spreads a game window over the
// screen and puts it back.
#include "FontText.h"
#include "GameFixture.h"
#include "x11/ForeignWindow.h"

using namespace std::chrono_literals;

namespace {

const uint32_t kPausedText = 0xffffff;
const uint32_t kHelpText = 0xffffff;
const uint32_t kHelpKey = 0x00ffff;
const uint32_t kHintText = 0x999999;
// The screen of every test's own X server.
const ScreenRect kWholeScreen{0, 0, 1279, 1023};

class PauseAndFullScreenTest : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        if (!HasFatalFailure())
            mGameWindow = waitForWindow(kGameTitle);
    }

    FontPicture fontPicture(const Picture& picture)
    {
        return {picture.width, picture.height, picture.pixels};
    }

    bool shows(const std::string& text, uint32_t colour)
    {
        return hudShows(mGameWindow, text, colour);
    }

    bool showsPaused() { return shows("Paused", kPausedText); }

    std::string scoreShown() { return hudScore(mGameWindow); }

    // While the game stands, firing and thrusting change nothing on the screen, not even the
    // score, and sound nothing.
    void expectFrozen()
    {
        Picture frozen = captureInside(mGameWindow);
        std::string score = scoreShown();
        long heardBefore = mGame->audioBytes();
        holdKeys(mGameWindow, "space Down", 1.0);
        letRun(0.5);
        EXPECT_EQ(0, captureInside(mGameWindow).differingPixels(frozen)) << "the picture moved";
        EXPECT_EQ(score, scoreShown());
        EXPECT_FALSE(mGame->soundAfter(heardBefore)) << "the paused game made a sound";
    }

    // Whether the picture changes again, seen from the camera that pictureMoves chose.
    bool goesOn()
    {
        Picture first = captureInside(mGameWindow);
        return eventually([&] { return captureInside(mGameWindow).differingPixels(first) > 0; },
                          10s);
    }

    ScreenRect gameFrame() const
    {
        std::vector<ScreenWindow> games = mScreen->windowsTitled(kGameTitle);
        return games.size() == 1 ? games.front().frame : ScreenRect();
    }

    ScreenWindow mGameWindow;
};

TEST_F(PauseAndFullScreenTest, P_FreezesTheGameUnderPaused_PAgainGoesOn)
{
    ASSERT_TRUE(pictureMoves(mGameWindow)) << "the game did not run before the pause";
    ASSERT_FALSE(showsPaused());

    ASSERT_TRUE(mScreen->xdotool("key p"));
    ASSERT_TRUE(eventually([&] { return showsPaused(); }, 10s)) << "no \"Paused\" came";
    expectFrozen();

    ASSERT_TRUE(mScreen->focus(mGameWindow));
    ASSERT_TRUE(mScreen->xdotool("key p"));
    EXPECT_TRUE(eventually([&] { return !showsPaused(); }, 10s)) << "\"Paused\" stayed";
    EXPECT_TRUE(goesOn()) << "the game did not go on";

    // The help lists both keys among the window's own.
    ASSERT_TRUE(mScreen->xdotool("key F1"));
    EXPECT_TRUE(eventually([&] { return shows("Pause/resume the game", kHelpText); }, 10s));
    EXPECT_TRUE(shows("Full screen on/off", kHelpText));
    EXPECT_TRUE(shows("F11", kHelpKey));
}

TEST_F(PauseAndFullScreenTest, KeyboardToAnotherProgram_Pauses_KeyboardBackGoesOn)
{
    ASSERT_TRUE(pictureMoves(mGameWindow)) << "the game did not run";
    {
        ForeignWindow other(mScreen->display());
        ASSERT_TRUE(eventually([&] { return showsPaused(); }, 10s))
            << "the game went on without the keyboard";
        Picture frozen = captureInside(mGameWindow);
        letRun(1.0);
        EXPECT_EQ(0, captureInside(mGameWindow).differingPixels(frozen)) << "the picture moved";
    }
    ASSERT_TRUE(mScreen->focus(mGameWindow));
    EXPECT_TRUE(eventually([&] { return !showsPaused(); }, 10s)) << "\"Paused\" stayed";
    EXPECT_TRUE(goesOn()) << "the game did not go on";
}

TEST_F(PauseAndFullScreenTest, F11_SpreadsTheWindowOverTheScreen_F11AgainPutsItBack)
{
    ScreenRect frame = mGameWindow.frame;
    ASSERT_FALSE(frame == kWholeScreen);

    ASSERT_TRUE(mScreen->focus(mGameWindow));
    ASSERT_TRUE(mScreen->xdotool("key F11"));
    ASSERT_TRUE(eventually([&] { return gameFrame() == kWholeScreen; }, 10s))
        << "the window did not cover the screen";
    // The view draws for its new size: the help hint stands at the screen's bottom.
    EXPECT_TRUE(eventually(
        [&] {
            TextPlace hint =
                findText(fontPicture(mScreen->capture(kWholeScreen)), "F1 help", kHintText);
            return hint.found() && hint.top > kWholeScreen.bottom - 40;
        },
        10s))
        << "the view did not follow the screen's size";

    ASSERT_TRUE(mScreen->xdotool("key F11"));
    EXPECT_TRUE(eventually([&] { return gameFrame() == frame; }, 10s))
        << "the window did not come back to its frame";
}

} // namespace
