// What the player sees when the game starts.
#include "GameFixture.h"

#include "ScratchHome.h"

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace std::chrono_literals;

TEST_F(GameFixture, ProgramStarted_ShowsControlPanelAndOneGameWindowWhereTheyBelong)
{
    EXPECT_EQ((ScreenRect{14, 149, 150, 517}), mPanel.frame);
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

// Temporary files that a save cut short left in the game's folders on an earlier run.
class LeftoverTemporariesTest : public GameFixture
{
protected:
    void SetUp() override
    {
        mHome = std::make_unique<ScopedScratchHome>();
        const std::string settings = std::string(std::getenv("XDG_CONFIG_HOME")) + "/";
        const std::string keys =
            std::string(std::getenv("XDG_DATA_HOME")) + "/quellorbs/Key Configs/";
        std::filesystem::create_directories(keys);
        mLeftovers = {keys + ".My keys.0a1b2c", settings + ".Quellorbs_Settings.00af3c"};
        mNeighbours = {keys + "My keys", keys + ".My keys.0a1b2", settings + ".other.rc.0a1b2c"};
        const time_t anHourAgo = std::time(nullptr) - 3600;
        const timespec times[2] = {{anHourAgo, 0}, {anHourAgo, 0}};
        for (const auto* paths : {&mLeftovers, &mNeighbours}) {
            for (const std::string& path : *paths) {
                std::ofstream(path) << "bytes";
                ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, 0)) << path;
            }
        }
        GameFixture::SetUp();
    }

    void TearDown() override
    {
        GameFixture::TearDown();
        mHome.reset();
    }

    std::unique_ptr<ScopedScratchHome> mHome;
    std::vector<std::string> mLeftovers;
    std::vector<std::string> mNeighbours;
};

TEST_F(LeftoverTemporariesTest, ProgramStarted_RemovesThemAndKeepsTheFilesBeside)
{
    // Removed before the windows are made, so by the time the panel is drawn.
    for (const std::string& path : mLeftovers)
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
    for (const std::string& path : mNeighbours)
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
}
