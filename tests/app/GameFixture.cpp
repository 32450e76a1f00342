#include "GameFixture.h"

#include "FontText.h"

#include "platform/app/Message.h"
#include "protocol/MessageCodes.h"
#include "protocol/OptionFields.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

const char* const kPanelTitle = " Control Panel    ";
const char* const kGameTitle = "Quellorbs!";
const char* const hud::kShipLost = "Ship lost \u2014 press N or click New Game";
const SweepKeys kKeypadSweeps{"Down", {"KP_Left", "KP_Up", "KP_Left KP_Up", "KP_Right KP_Begin"}};

void writeInterfaceSizeOption(int32_t percent)
{
    BMessage options(kMsgOptions);
    options.AddInt32(optionFields::kInterfaceSize, percent);
    std::string bytes(static_cast<size_t>(options.FlattenedSize()), '\0');
    ASSERT_EQ(B_OK, options.Flatten(bytes.data(), static_cast<ssize_t>(bytes.size())));
    const std::filesystem::path folder =
        std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "quellorbs";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "options", std::ios::binary) << bytes;
}

ScreenRect scaledRegion(const ScreenRect& region, int32_t percent)
{
    auto scaled = [percent](int length) { return length * percent / 100; };
    return {scaled(region.left), scaled(region.top), scaled(region.right + 1) - 1,
            scaled(region.bottom + 1) - 1};
}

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

void GameFixture::restart(bool panelShows)
{
    clickOnPanel(panel::kQuit);
    int status = -1;
    ASSERT_TRUE(mGame->waitForExit(std::chrono::seconds(20), &status)) << mGame->threadStacks();
    ASSERT_EQ(0, status) << mGame->log();
    std::string folder = mScratch->path() + "/run" + std::to_string(++mRuns);
    std::filesystem::create_directories(folder);
    mGame = std::make_unique<GameProcess>(mScreen->display(), folder);
    ASSERT_TRUE(mGame->started());
    if (panelShows) {
        ASSERT_NO_FATAL_FAILURE(waitForPanelDrawn());
    }
}

bool GameFixture::hudShows(const ScreenWindow& window, const std::string& text,
                           uint32_t colour) const
{
    Picture picture = captureInside(window);
    return findText({picture.width, picture.height, picture.pixels}, text, colour).found();
}

std::string GameFixture::hudScore(const ScreenWindow& window) const
{
    Picture captured = captureInside(window);
    FontPicture picture{captured.width, captured.height, captured.pixels};
    TextPlace label = findText(picture, "Score ", hud::kText);
    if (!label.found())
        return "";
    return readDigits(picture, hud::kText, label.left + 6 * 6, label.top);
}

bool GameFixture::sweepUntilScored(const ScreenWindow& game, const Picture& before,
                                   const SweepKeys& keys)
{
    const std::string fire = keys.fire;
    if (!mScreen->focus(game) || !mScreen->xdotool("keydown " + fire))
        return false;
    // The rocks may burst the ship before a shot hits one, and more so on a slow machine.
    const size_t rounds = 2 * keys.turns.size();
    bool scored = false;
    for (size_t round = 0; round < rounds && !scored; round++) {
        if (hudShows(game, hud::kShipLost, hud::kLostText)) {
            mScreen->xdotool("keyup " + fire + " key n keydown " + fire);
            eventually([&] { return !hudShows(game, hud::kShipLost, hud::kLostText); },
                       std::chrono::seconds(10));
        }
        const std::string turn = keys.turns[round % keys.turns.size()];
        mScreen->xdotool("keydown " + turn);
        scored = eventually(
            [&] {
                std::string score = hudScore(game);
                return !score.empty() && score != "0" &&
                       capturePanel(panel::kScore).differingPixels(before) > 0;
            },
            std::chrono::seconds(20));
        mScreen->xdotool("keyup " + turn);
    }
    mScreen->xdotool("keyup " + fire);
    return scored;
}

void OwnDataGameFixture::SetUp()
{
    mData = std::make_unique<ScratchDirectory>();
    const char* data = std::getenv("XDG_DATA_HOME");
    mOldData = data != nullptr ? data : "";
    setenv("XDG_DATA_HOME", mData->path().c_str(), 1);
    GameFixture::SetUp();
}

void OwnDataGameFixture::TearDown()
{
    GameFixture::TearDown();
    setenv("XDG_DATA_HOME", mOldData.c_str(), 1);
    mData.reset();
}
