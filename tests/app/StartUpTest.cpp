// What the player sees when the game starts.
#include "GameFixture.h"

using namespace std::chrono_literals;

TEST_F(GameFixture, ProgramStarted_ShowsControlPanelAndOneGameWindowWhereTheyBelong)
{
    EXPECT_EQ((ScreenRect{14, 149, 150, 463}), mPanel.frame);
    std::vector<ScreenWindow> games = gameWindows();
    ASSERT_EQ(1u, games.size());
    EXPECT_EQ(kGameTitle, games[0].title);
    EXPECT_EQ((ScreenRect{200, 50, 550, 400}), games[0].frame);
    // The key configuration window is made at start-up but stays hidden.
    EXPECT_EQ(2u, mScreen->windows().size());
}

TEST_F(GameFixture, GameRunning_GameWindowPictureMovesFromFrameToFrame)
{
    ScreenWindow game = waitForWindow(kGameTitle);
    ASSERT_TRUE(eventually([&] { return captureInside(game).litPixels() > 0; }, 10s))
        << "the game window never drew anything";
    EXPECT_TRUE(pictureMoves(game));
}
