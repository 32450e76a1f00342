// Further game windows, each drawing the same game.
#include "GameFixture.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

TEST_F(GameFixture, NewWindowClickedAndPlusTyped_EachOpensAnotherDrawingWindow)
{
    ScreenWindow first = waitForWindow(kGameTitle);
    clickOnPanel(panel::kNewWindow);
    ASSERT_TRUE(eventually([&] { return gameWindows().size() == 2; }, 10s))
        << "New Window opened no window";

    ASSERT_TRUE(mScreen->focus(first));
    ASSERT_TRUE(mScreen->xdotool("type +"));
    ASSERT_TRUE(eventually([&] { return gameWindows().size() == 3; }, 10s))
        << "'+' opened no window";

    // Each new window opens a step right of and below the last, so that the player finds
    // it; the order X lists them in says nothing, so the corners are sorted.
    std::vector<ScreenWindow> games = gameWindows();
    std::vector<std::pair<int, int>> corners;
    for (const ScreenWindow& game : games)
        corners.emplace_back(game.frame.left, game.frame.top);
    std::sort(corners.begin(), corners.end());
    ASSERT_EQ(3u, corners.size());
    for (size_t i = 1; i < corners.size(); i++) {
        EXPECT_EQ(corners[i - 1].first + 24, corners[i].first) << "window " << i;
        EXPECT_EQ(corners[i - 1].second + 24, corners[i].second) << "window " << i;
    }

    // Each must draw. Moving them fully apart lets each be seen whole.
    for (size_t i = 0; i < games.size(); i++)
        ASSERT_TRUE(mScreen->xdotool("windowmove --sync " + std::to_string(games[i].id) + " " +
                                     std::to_string(200 + 360 * i) + " 500"));
    ASSERT_TRUE(eventually(
        [&] {
            games = gameWindows();
            return games.size() == 3 && games[0].frame.top == 500 && games[1].frame.top == 500 &&
                   games[2].frame.top == 500;
        },
        10s));
    for (const ScreenWindow& game : games) {
        EXPECT_TRUE(eventually([&] { return captureInside(game).litPixels() > 0; }, 10s))
            << "window at " << game.frame.left << " drew nothing";
        EXPECT_TRUE(pictureMoves(game)) << "window at " << game.frame.left << " stood still";
    }
}

TEST_F(GameFixture, KeyConfigClicked_ShowsKeyConfigurationWindowForNewDocument)
{
    EXPECT_TRUE(mScreen->windowsTitledFrom("Quellorbs! Key Config").empty());
    clickOnPanel(panel::kKeyConfig);
    EXPECT_NE(0u, waitForWindow("Quellorbs! Key Config - New", 10s).id);
}
