// The options window as a player meets it: Options... on the panel, the volume that the next
// shot plays at, and options that the next start brings back.
#include "GameFixture.h"
#include "ScratchHome.h"

#include "platform/app/Message.h"
#include "protocol/MessageCodes.h"
#include "protocol/OptionFields.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

using namespace std::chrono_literals;

namespace {

const char* const kOptionsTitle = "Options";
// The screen of every test's own X server.
const ScreenRect kWholeScreen{0, 0, 1279, 1023};
// A second of the mixer's output: 16-bit stereo at 44,100 Hz.
const long kAudioBytesPerSecond = 44100 * 2 * 2;

class OptionsTest : public GameFixture
{
protected:
    // The options window, opened from the panel and given the keyboard.
    ScreenWindow openOptions()
    {
        clickOnPanel(panel::kOptions);
        ScreenWindow options = waitForWindow(kOptionsTitle, 10s);
        EXPECT_TRUE(mScreen->focus(options));
        return options;
    }

    // The options file as the game last wrote it; empty when there is none.
    BMessage optionsFile() const
    {
        std::ifstream file(std::string(std::getenv("XDG_CONFIG_HOME")) + "/quellorbs/options",
                           std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        BMessage options;
        if (options.Unflatten(bytes.data(), static_cast<ssize_t>(bytes.size())) != B_OK ||
            options.what != kMsgOptions)
            return BMessage();
        return options;
    }

    int32 volumeInFile() const
    {
        int32 volume = -1;
        optionsFile().FindInt32(optionFields::kEffectsVolume, &volume);
        return volume;
    }

    // Holds the fire key in the game window for a second, then waits until the sound of
    // that second has been written out: whether any of it was heard.
    bool shotHeard(const ScreenWindow& game)
    {
        long before = mGame->audioBytes();
        holdKeys(game, "Down", 1.0);
        long fired = mGame->audioBytes();
        EXPECT_TRUE(
            eventually([&] { return mGame->audioBytes() > fired + kAudioBytesPerSecond; }, 10s))
            << "the sound output stopped";
        return mGame->soundAfter(before);
    }

    // Options of the test's own: none from an earlier test in the same process.
    ScopedScratchHome mHome;
};

TEST_F(OptionsTest, VolumeSliderAtZero_NextShotIsSilent_AtFullVolumeItSounds)
{
    ScreenWindow game = waitForWindow(kGameTitle);
    ScreenWindow options = openOptions();
    // The volume has the keyboard when the window opens; Home takes it to its end.
    ASSERT_TRUE(mScreen->xdotool("key Home"));
    ASSERT_TRUE(eventually([&] { return volumeInFile() == 0; }, 10s)) << mGame->log();
    EXPECT_FALSE(shotHeard(game)) << "a shot at volume 0 was heard";

    ASSERT_TRUE(mScreen->focus(options));
    ASSERT_TRUE(mScreen->xdotool("key End"));
    ASSERT_TRUE(eventually([&] { return volumeInFile() == optionFields::kMaxEffectsVolume; }, 10s));
    EXPECT_TRUE(shotHeard(game)) << "a shot at full volume was silent";
}

TEST_F(OptionsTest, DisplayOffAndFullScreenOn_NextStart_OpensItsWindowSoWithoutTheDisplay)
{
    ScreenWindow game = waitForWindow(kGameTitle);
    ASSERT_TRUE(eventually([&] { return hudShows(game, "Score ", hud::kText); }, 10s))
        << "the display was not there to begin with";
    openOptions();
    // From the volume: Tab to the display in new windows, then on to full screen at start.
    ASSERT_TRUE(mScreen->xdotool("key Tab Tab Tab space Tab Tab space"));
    ASSERT_TRUE(eventually(
        [&] {
            BMessage file = optionsFile();
            bool hud = true;
            bool fullScreen = false;
            file.FindBool(optionFields::kHudInNewWindows, &hud);
            file.FindBool(optionFields::kStartFullScreen, &fullScreen);
            return !hud && fullScreen;
        },
        10s));

    ASSERT_NO_FATAL_FAILURE(restart(false));
    ASSERT_TRUE(eventually(
        [&] {
            std::vector<ScreenWindow> games = gameWindows();
            return games.size() == 1 && games[0].frame == kWholeScreen;
        },
        20s))
        << "the game window did not start over the whole screen\n"
        << mGame->log();
    ScreenWindow started = gameWindows().front();
    // Drawn, as its lines show, but without the display over it.
    ASSERT_TRUE(eventually([&] { return captureInside(started).litPixels() > 0; }, 10s));
    EXPECT_FALSE(hudShows(started, "Score ", hud::kText));
}

} // namespace
