// The documents as a player handles them: keys changed and saved, a layout saved through the
// control panel, a damaged layout opened, each seen again after the program starts anew.
#include "GameFixture.h"

#include "ScratchHome.h"
#include "platform/app/Message.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>

using namespace std::chrono_literals;

namespace {

const char* const kKeyWindowTitle = "Quellorbs! Key Config - ";
const char* const kSavePanelTitle = "Save";
const char* const kOpenPanelTitle = "Open";

// The panel's Window Configuration box lies at (9, 39) of the panel's content area.
const ScreenRect kSaveCurrent{15, 82, 122, 106};
const ScreenRect kLoadConfig{15, 110, 122, 134};

// The inside of the Fire field's text, in the key window's coordinates, away from the
// border that shows the focus.
const ScreenRect kFireText{202, 139, 243, 152};
// The F key's code in the key code chart.
const unsigned char kKeyF = 0x3f;

std::string contentOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The document the settings file names for that field, empty when there is none.
std::string namedInSettings(const std::string& settingsPath, const char* field)
{
    std::string bytes = contentOf(settingsPath);
    BMessage settings;
    const char* named = nullptr;
    if (bytes.empty() ||
        settings.Unflatten(bytes.data(), static_cast<ssize_t>(bytes.size())) != B_OK ||
        settings.FindString(field, &named) != B_OK)
        return "";
    return named;
}

// Whether the bytes open as a key document: a message with the map's command table.
bool isKeyDocument(const std::string& bytes)
{
    BMessage document;
    return !bytes.empty() &&
           document.Unflatten(bytes.data(), static_cast<ssize_t>(bytes.size())) == B_OK &&
           document.HasData("iCCommands", B_RAW_TYPE);
}

// The command a key document gives the key of that code, 0 for none.
char commandOfKey(const std::string& path, unsigned char code)
{
    std::string bytes = contentOf(path);
    BMessage document;
    const void* table = nullptr;
    ssize_t size = 0;
    if (bytes.empty() ||
        document.Unflatten(bytes.data(), static_cast<ssize_t>(bytes.size())) != B_OK ||
        document.FindData("iCCommands", B_RAW_TYPE, &table, &size) != B_OK || size <= code)
        return 0;
    return static_cast<const char*>(table)[code];
}

ScreenRect within(const ScreenWindow& window, const ScreenRect& region)
{
    return {window.frame.left + region.left, window.frame.top + region.top,
            window.frame.left + region.right, window.frame.top + region.bottom};
}

ScreenRect middleOf(const ScreenWindow& window)
{
    int x = (window.frame.left + window.frame.right) / 2;
    int y = (window.frame.top + window.frame.bottom) / 2;
    return {x - 40, y - 40, x + 40, y + 40};
}

class DocumentFlowTest : public GameFixture
{
protected:
    void SetUp() override
    {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            mSavedEnvironment.emplace_back(name, std::getenv(name) ? std::getenv(name) : "");
        mHome = std::make_unique<ScratchHome>();
        mDocuments = std::string(std::getenv("XDG_DATA_HOME")) + "/quellorbs/";
        mSettingsPath = std::string(std::getenv("XDG_CONFIG_HOME")) + "/Quellorbs_Settings";
        GameFixture::SetUp();
    }

    void TearDown() override
    {
        GameFixture::TearDown();
        mHome.reset();
        for (const auto& [name, value] : mSavedEnvironment)
            setenv(name.c_str(), value.c_str(), 1);
    }

    // Quits with the panel's Quit button and starts the program again on the same screen
    // and home, with its log and sound in a folder of the second run.
    void restart()
    {
        clickOnPanel(panel::kQuit);
        int status = -1;
        ASSERT_TRUE(mGame->waitForExit(20s, &status)) << mGame->threadStacks();
        ASSERT_EQ(0, status) << mGame->log();
        std::string folder = mScratch->path() + "/run" + std::to_string(++mRuns);
        std::filesystem::create_directories(folder);
        mGame = std::make_unique<GameProcess>(mScreen->display(), folder);
        ASSERT_TRUE(mGame->started());
        ASSERT_NO_FATAL_FAILURE(waitForPanelDrawn());
    }

    // Starts the program again on the same screen and home after it was killed.
    void startAgain()
    {
        std::string folder = mScratch->path() + "/run" + std::to_string(++mRuns);
        std::filesystem::create_directories(folder);
        mGame = std::make_unique<GameProcess>(mScreen->display(), folder);
        ASSERT_TRUE(mGame->started());
        ASSERT_NO_FATAL_FAILURE(waitForPanelDrawn());
    }

    // Types a name into the save panel, which must open, and confirms it.
    void saveAs(const std::string& name)
    {
        ScreenWindow savePanel = waitForWindow(kSavePanelTitle, 10s);
        ASSERT_NE(0u, savePanel.id) << "no save panel opened";
        ASSERT_TRUE(mScreen->focus(savePanel));
        ASSERT_TRUE(mScreen->xdotool("type '" + name + "'"));
        ASSERT_TRUE(mScreen->xdotool("key Return"));
        EXPECT_TRUE(
            eventually([&] { return mScreen->windowsTitled(kSavePanelTitle).empty(); }, 10s))
            << "the save panel stayed";
    }

    // Closes a key window with nothing unsaved (Ctrl+W), which asks no question.
    void closeUnchanged(const ScreenWindow& keys)
    {
        ASSERT_TRUE(mScreen->focus(keys));
        ASSERT_TRUE(mScreen->xdotool("key ctrl+w"));
        ASSERT_TRUE(eventually([&] { return mScreen->titleOf(keys.id).empty(); }, 10s))
            << "the key window did not close";
    }

    std::vector<std::pair<std::string, std::string>> mSavedEnvironment;
    std::unique_ptr<ScratchHome> mHome;
    std::string mDocuments;
    std::string mSettingsPath;
    int mRuns = 0;
};

TEST_F(DocumentFlowTest, FireRemappedAndSaved_KeysComeBackAfterRestartAndFFires)
{
    clickOnPanel(panel::kKeyConfig);
    ScreenWindow keys = waitForWindow(std::string(kKeyWindowTitle) + "New", 10s);
    ASSERT_NE(0u, keys.id);
    ASSERT_TRUE(mScreen->focus(keys));
    ScreenRect fireText = within(keys, kFireText);
    Picture fireBefore = mScreen->capture(fireText);
    // F is held from before the click until the field shows it: the window captures a key
    // held while a field has the focus, and a slow machine may take the click to the field
    // only after a key pressed behind it.
    ASSERT_TRUE(mScreen->xdotool("keydown f"));
    ASSERT_TRUE(
        mScreen->click((fireText.left + fireText.right) / 2, (fireText.top + fireText.bottom) / 2));
    bool shown =
        eventually([&] { return mScreen->capture(fireText).differingPixels(fireBefore) > 0; }, 10s);
    ASSERT_TRUE(mScreen->xdotool("keyup f"));
    ASSERT_TRUE(shown) << "the Fire field never changed while F was held";

    ASSERT_TRUE(mScreen->xdotool("key ctrl+s"));
    saveAs("Fire on F");
    EXPECT_NE(0u, waitForWindow(std::string(kKeyWindowTitle) + "Fire on F", 10s).id);
    std::string document = mDocuments + "Key Configs/Fire on F";
    EXPECT_TRUE(eventually([&] { return std::filesystem::is_regular_file(document); }, 10s));
    EXPECT_EQ('F', commandOfKey(document, kKeyF)) << "the document does not give F to Fire";
    EXPECT_TRUE(eventually([&] { return namedInSettings(mSettingsPath, "KeyConfig") == document; }))
        << "the settings file does not name " << document;

    // The key window lies over the panel's Quit button.
    ASSERT_NO_FATAL_FAILURE(closeUnchanged(keys));
    ASSERT_NO_FATAL_FAILURE(restart());
    ScreenWindow game = waitForWindow(kGameTitle);
    clickOnPanel(panel::kKeyConfig);
    keys = waitForWindow(std::string(kKeyWindowTitle) + "Fire on F", 10s);
    ASSERT_NE(0u, keys.id);
    // Closed again, so that it hides nothing of the game window.
    ASSERT_NO_FATAL_FAILURE(closeUnchanged(keys));

    ASSERT_TRUE(mScreen->focus(game));
    // The frame-rate key shows in the title once the game window has the keyboard.
    ASSERT_TRUE(mScreen->holdUntilTitled("r", game, "Quellorbs! - ", 10s))
        << "the game window never took the keyboard";
    // Until the game window draws again where the key window was, the key window's grey
    // stays on the screen; the box is mostly dark.
    const ScreenRect middle = middleOf(game);
    const int area = middle.width() * middle.height();
    ASSERT_TRUE(eventually([&] { return mScreen->capture(middle).litPixels() < area / 2; }, 10s))
        << "the game window never drew the box again";
    // The least lit of a few looks: a rock drifting through the middle is not a shot.
    int litBefore = area;
    for (int i = 0; i < 10; i++) {
        litBefore = std::min(litBefore, mScreen->capture(middle).litPixels());
        letRun(0.05);
    }
    long audioBefore = mGame->audioBytes();
    ASSERT_TRUE(mScreen->xdotool("keydown f"));
    bool shot =
        eventually([&] { return mScreen->capture(middle).litPixels() > litBefore + 100; }, 10s);
    ASSERT_TRUE(mScreen->xdotool("keyup f"));
    EXPECT_TRUE(shot) << "no shot crossed the middle of the view while F was held";
    EXPECT_TRUE(eventually([&] { return mGame->soundAfter(audioBefore); }, 5s))
        << "the sound output stayed silent";
}

TEST_F(DocumentFlowTest, KilledWhileSavingKeysAgainAndAgain_DocumentIsWholeAndOpensNextStart)
{
    clickOnPanel(panel::kKeyConfig);
    ScreenWindow keys = waitForWindow(std::string(kKeyWindowTitle) + "New", 10s);
    ASSERT_NE(0u, keys.id);
    ASSERT_TRUE(mScreen->focus(keys));
    ASSERT_TRUE(mScreen->xdotool("key ctrl+s"));
    saveAs("Saved keys");
    keys = waitForWindow(std::string(kKeyWindowTitle) + "Saved keys", 10s);
    ASSERT_NE(0u, keys.id);
    std::string document = mDocuments + "Key Configs/Saved keys";
    ASSERT_TRUE(
        eventually([&] { return namedInSettings(mSettingsPath, "KeyConfig") == document; }));
    const std::string saved = contentOf(document);
    ASSERT_TRUE(isKeyDocument(saved)) << "the first save is not a key document";
    struct stat first;
    ASSERT_EQ(0, stat(document.c_str(), &first));

    // Each Ctrl+S writes the document again in place; the program is killed as soon as one
    // of those writes has replaced it, while the others are still coming.
    ASSERT_TRUE(mScreen->focus(keys));
    std::thread saving([&] { mScreen->xdotool("key --repeat 40 --delay 10 ctrl+s"); });
    bool replaced = eventually(
        [&] {
            struct stat now;
            return stat(document.c_str(), &now) == 0 && now.st_ino != first.st_ino;
        },
        10s);
    kill(mGame->pid(), SIGKILL);
    saving.join();
    ASSERT_TRUE(replaced) << "no save replaced the document";
    int status = 0;
    ASSERT_TRUE(mGame->waitForExit(10s, &status));
    EXPECT_EQ(128 + SIGKILL, status);

    // Every save wrote the same map, so the document is that one, whole.
    EXPECT_TRUE(contentOf(document) == saved) << contentOf(document).size() << " bytes left";
    EXPECT_EQ(document, namedInSettings(mSettingsPath, "KeyConfig"));
    ASSERT_NO_FATAL_FAILURE(startAgain());
    clickOnPanel(panel::kKeyConfig);
    EXPECT_NE(0u, waitForWindow(std::string(kKeyWindowTitle) + "Saved keys", 10s).id)
        << "the next start did not open the document";
}

TEST_F(DocumentFlowTest, TwoWindowsSavedThroughPanel_BothComeBackAfterRestart)
{
    clickOnPanel(panel::kNewWindow);
    ASSERT_TRUE(eventually([&] { return gameWindows().size() == 2; }, 10s))
        << "New Window opened no window";
    clickOnPanel(kSaveCurrent);
    saveAs("Two");
    std::string document = mDocuments + "Window Configs/Two";
    EXPECT_TRUE(eventually([&] { return std::filesystem::is_regular_file(document); }, 10s));
    EXPECT_TRUE(eventually([&] {
        return namedInSettings(mSettingsPath, "WindowConfig") == document;
    })) << "the settings file does not name "
        << document;

    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_TRUE(eventually([&] { return mScreen->windowsTitled(kGameTitle).size() == 2; }, 20s))
        << mScreen->windowsTitled(kGameTitle).size() << " game windows came back";
}

TEST_F(DocumentFlowTest, LayoutSavedWhileFullScreen_HoldsTheWindowsOwnFrame)
{
    ScreenWindow game = waitForWindow(kGameTitle);
    const ScreenRect& frame = game.frame;
    ASSERT_TRUE(mScreen->focus(game));
    ASSERT_TRUE(mScreen->xdotool("key F11"));
    ASSERT_TRUE(eventually([&] {
        std::vector<ScreenWindow> games = mScreen->windowsTitled(kGameTitle);
        return games.size() == 1 && games.front().frame.width() == 1280 &&
               games.front().frame.height() == 1024;
    })) << "the game window did not cover the screen";

    // The full-screen window lies over the panel.
    ASSERT_TRUE(mScreen->xdotool("windowraise " + std::to_string(mPanel.id)));
    clickOnPanel(kSaveCurrent);
    saveAs("Full");
    std::string bytes;
    ASSERT_TRUE(eventually([&] {
        bytes = contentOf(mDocuments + "Window Configs/Full");
        return !bytes.empty();
    })) << "no document was written";

    BMessage document;
    BMessage window;
    BRect stored;
    ASSERT_EQ(B_OK, document.Unflatten(bytes.data(), static_cast<ssize_t>(bytes.size())));
    ASSERT_EQ(B_OK, document.FindMessage("zuffWindow", &window));
    ASSERT_EQ(B_OK, window.FindRect("Frame", &stored));
    EXPECT_EQ(BRect(frame.left, frame.top, frame.right, frame.bottom), stored)
        << "stored (" << stored.left << ", " << stored.top << ", " << stored.right << ", "
        << stored.bottom << ")";
}

TEST_F(DocumentFlowTest, DamagedLayoutOpenedThroughPanel_ChangesNothing)
{
    std::string broken = mDocuments + "Window Configs/Broken";
    std::filesystem::create_directories(std::filesystem::path(broken).parent_path());
    std::ofstream(broken, std::ios::binary) << "this is no layout \x01\x02\x03 at all";
    std::vector<ScreenWindow> before = gameWindows();
    ASSERT_EQ(1u, before.size());

    clickOnPanel(kLoadConfig);
    ScreenWindow openPanel = waitForWindow(kOpenPanelTitle, 10s);
    ASSERT_NE(0u, openPanel.id) << "no open panel opened";
    ASSERT_TRUE(mScreen->focus(openPanel));
    ASSERT_TRUE(mScreen->xdotool("key Down"));
    ASSERT_TRUE(mScreen->xdotool("key Return"));
    ASSERT_TRUE(eventually([&] { return mScreen->windowsTitled(kOpenPanelTitle).empty(); }, 10s))
        << "the open panel stayed: nothing was chosen";

    // The choice reached the application before this click did: once the key window shows,
    // the document has been read.
    clickOnPanel(panel::kKeyConfig);
    ASSERT_NE(0u, waitForWindow(std::string(kKeyWindowTitle) + "New", 10s).id) << mGame->log();
    EXPECT_TRUE(mGame->running());
    std::vector<ScreenWindow> after = gameWindows();
    ASSERT_EQ(1u, after.size());
    EXPECT_EQ(before[0].id, after[0].id);
    EXPECT_EQ(before[0].frame, after[0].frame);
    EXPECT_EQ(mPanel.frame, controlPanel().frame);
    EXPECT_FALSE(std::filesystem::exists(mSettingsPath)) << "the settings file was written";
}

} // namespace
