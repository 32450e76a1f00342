// The documents as a player handles them: keys changed and saved, a layout saved through the
// control panel, a damaged layout opened, each seen again after the program starts anew; and
// documents refused and saves that fail, each said to the player.
#include "GameFixture.h"

#include "ScratchHome.h"
#include "controls/keyMapper.h"
#include "platform/app/Message.h"
#include "protocol/MessageCodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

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

std::string flattened(const BMessage& message)
{
    std::string bytes(static_cast<size_t>(message.FlattenedSize()), '\0');
    message.Flatten(bytes.data(), static_cast<ssize_t>(bytes.size()));
    return bytes;
}

// A key configuration document of the default keys, as the game saves one.
std::string defaultKeyDocument()
{
    keyMapper keys;
    keys.setDefaults();
    BMessage document(kMsgKeyConfigDocument);
    keys.Archive(&document, true);
    return flattened(document);
}

// A window configuration document of one game window.
std::string oneWindowLayout()
{
    BMessage view;
    view.AddString("class", "zuffView");
    view.AddRect("Bounds", BRect(0, 0, 300, 250));
    BMessage window(kMsgWindowArchive);
    window.AddString("class", "zuffWindow");
    window.AddRect("Frame", BRect(300, 300, 600, 550));
    window.AddMessage("iZv", &view);
    BMessage document(kMsgWindowConfig);
    document.AddMessage("zuffWindow", &window);
    return flattened(document);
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
        ASSERT_NO_FATAL_FAILURE(beforeStart());
        if (IsSkipped())
            return;
        GameFixture::SetUp();
    }

    // What a test needs in place before the program starts.
    virtual void beforeStart() {}

    void TearDown() override
    {
        GameFixture::TearDown();
        mHome.reset();
        for (const auto& [name, value] : mSavedEnvironment)
            setenv(name.c_str(), value.c_str(), 1);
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

    // Chooses the only file of the open panel's folder, in the panel that must open.
    void chooseInOpenPanel()
    {
        ScreenWindow openPanel = waitForWindow(kOpenPanelTitle, 10s);
        ASSERT_NE(0u, openPanel.id) << "no open panel opened";
        ASSERT_TRUE(mScreen->focus(openPanel));
        ASSERT_TRUE(mScreen->xdotool("key Down"));
        ASSERT_TRUE(mScreen->xdotool("key Return"));
        ASSERT_TRUE(
            eventually([&] { return mScreen->windowsTitled(kOpenPanelTitle).empty(); }, 10s))
            << "the open panel stayed: nothing was chosen";
    }

    // Dismisses the alert (Return chooses OK) and waits until it has gone.
    void dismiss(const ScreenWindow& alert)
    {
        ASSERT_TRUE(mScreen->focus(alert));
        ASSERT_TRUE(mScreen->xdotool("key Return"));
        ASSERT_TRUE(eventually([&] { return mScreen->titleOf(alert.id).empty(); }, 10s))
            << "the alert stayed";
    }

    // Holds F while clicking the Fire field of the key window, until the field shows it. F
    // is held from before the click: the window captures a key held while a field has the
    // focus, and a slow machine may take the click to the field only after a key pressed
    // behind it.
    void captureFireOnF(const ScreenWindow& keys)
    {
        ASSERT_TRUE(mScreen->focus(keys));
        ScreenRect fireText = within(keys, kFireText);
        Picture fireBefore = mScreen->capture(fireText);
        ASSERT_TRUE(mScreen->xdotool("keydown f"));
        ASSERT_TRUE(mScreen->click((fireText.left + fireText.right) / 2,
                                   (fireText.top + fireText.bottom) / 2));
        bool shown = eventually(
            [&] { return mScreen->capture(fireText).differingPixels(fireBefore) > 0; }, 10s);
        ASSERT_TRUE(mScreen->xdotool("keyup f"));
        ASSERT_TRUE(shown) << "the Fire field never changed while F was held";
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
};

TEST_F(DocumentFlowTest, FireRemappedAndSaved_KeysComeBackAfterRestartAndFFires)
{
    clickOnPanel(panel::kKeyConfig);
    ScreenWindow keys = waitForWindow(std::string(kKeyWindowTitle) + "New", 10s);
    ASSERT_NE(0u, keys.id);
    ASSERT_NO_FATAL_FAILURE(captureFireOnF(keys));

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

// Each document chosen in an open panel that is of another kind, damaged, or no document at
// all: an alert names it and says what is wrong while the game goes on drawing, and the
// windows, the current documents and the settings stay as they were.
TEST_F(DocumentFlowTest, WrongKindOrDamagedDocumentsOpened_EachSaidAndNothingChanges)
{
    const std::string keyDocument = defaultKeyDocument();
    const std::string layout = oneWindowLayout();
    struct Case
    {
        const char* what;
        bool layoutPanel; // else the key window's File > Open
        const char* name;
        std::string bytes;
        const char* reason; // what the alert says; shown as the player sees it in the hub tests
    };
    // The layout cases first: the key window, once open, may cover the panel's buttons.
    const Case cases[] = {
        {"a key configuration as a layout", true, "Keys", keyDocument,
         "not a window configuration"},
        {"a layout cut short", true, "Cut layout", layout.substr(0, layout.size() / 2), "damaged"},
        {"no document as a layout", true, "Notes", "this is no layout \x01\x02\x03 at all",
         "not a window configuration"},
        {"a layout as keys", false, "Layout", layout, "not a key configuration"},
        {"keys cut short", false, "Cut keys", keyDocument.substr(0, keyDocument.size() - 40),
         "damaged"},
        {"no document as keys", false, "Notes", "these are no keys", "not a key configuration"},
    };
    const std::string keyTitle = std::string(kKeyWindowTitle) + "New";
    ScreenWindow game = waitForWindow(kGameTitle);
    ScreenWindow keys;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* folder : {"Window Configs", "Key Configs"}) {
            std::filesystem::create_directories(mDocuments + folder);
            for (const auto& file : std::filesystem::directory_iterator(mDocuments + folder))
                std::filesystem::remove(file.path());
        }
        std::string folder = mDocuments + (c.layoutPanel ? "Window Configs/" : "Key Configs/");
        std::ofstream(folder + c.name, std::ios::binary) << c.bytes;
        std::vector<ScreenWindow> before = gameWindows();
        ASSERT_EQ(1u, before.size());

        if (c.layoutPanel) {
            clickOnPanel(kLoadConfig);
        } else {
            if (keys.id == 0) {
                clickOnPanel(panel::kKeyConfig);
                keys = waitForWindow(keyTitle, 10s);
                ASSERT_NE(0u, keys.id);
            }
            ASSERT_TRUE(mScreen->focus(keys));
            ASSERT_TRUE(mScreen->xdotool("key ctrl+o"));
        }
        ASSERT_NO_FATAL_FAILURE(chooseInOpenPanel());
        ScreenWindow alert = waitForWindow("\"" + std::string(c.name) + "\" not opened", 10s);
        ASSERT_NE(0u, alert.id) << "no alert said " << c.name << " is " << c.reason;
        // The application's loop goes on while the alert shows: the game window draws. It is
        // raised first, out from under the key window.
        ASSERT_TRUE(mScreen->xdotool("windowraise " + std::to_string(game.id)));
        EXPECT_TRUE(pictureMoves(game)) << "the game stood still behind the alert";
        ASSERT_NO_FATAL_FAILURE(dismiss(alert));

        EXPECT_TRUE(mGame->running());
        std::vector<ScreenWindow> after = gameWindows();
        ASSERT_EQ(1u, after.size());
        EXPECT_EQ(before[0].id, after[0].id);
        EXPECT_EQ(before[0].frame, after[0].frame);
        EXPECT_EQ(mPanel.frame, controlPanel().frame);
        if (keys.id != 0) {
            EXPECT_EQ(keyTitle, mScreen->titleOf(keys.id)) << "the current key document changed";
        }
        EXPECT_FALSE(std::filesystem::exists(mSettingsPath)) << "the settings file was written";
    }
}

// The program in a mount namespace of its own, where its documents folder is a small disk
// that is full, or that is read-only: the key document and a layout are there already, and
// the settings file names the key document.
class UnwritableDocumentsTest : public DocumentFlowTest,
                                public ::testing::WithParamInterface<const char*>
{
protected:
    void beforeStart() override
    {
        const std::string& home = mHome->path();
        mWrapper = home + "/in-namespace";
        std::string staging = home + "/staging";
        std::filesystem::create_directories(staging + "/Key Configs");
        std::filesystem::create_directories(staging + "/Window Configs");
        std::filesystem::create_directories(mDocuments);
        mKeys = defaultKeyDocument();
        mLayout = oneWindowLayout();
        std::ofstream(staging + "/Key Configs/Mine", std::ios::binary) << mKeys;
        std::ofstream(staging + "/Window Configs/Old layout", std::ios::binary) << mLayout;
        BMessage settings(kMsgSettings);
        settings.AddString("KeyConfig", (mDocuments + "Key Configs/Mine").c_str());
        std::filesystem::create_directories(std::filesystem::path(mSettingsPath).parent_path());
        std::ofstream(mSettingsPath, std::ios::binary) << flattened(settings);

        // The superuser makes a mount namespace as it is; anyone else needs a user namespace
        // with it, where the kernel allows one.
        std::string probe = home + "/probe";
        std::filesystem::create_directories(probe);
        std::string unshare;
        for (const char* flags : {"-m", "-rm"}) {
            std::string command = std::string("unshare ") + flags +
                                  " sh -c 'mount -t tmpfs -o size=64k tmpfs \"$0\"' '" + probe +
                                  "' >/dev/null 2>&1";
            if (std::system(command.c_str()) == 0) {
                unshare = std::string("unshare ") + flags;
                break;
            }
        }
        if (unshare.empty())
            GTEST_SKIP() << "no mount namespace with a tmpfs may be made here (unshare -m and "
                            "unshare -rm both failed), so no full or read-only disk either";

        // The sanitizer's runtime, when preloaded, goes only to the game itself.
        std::ofstream script(mWrapper);
        script << "#!/bin/sh\n"
               << "preload=\"$LD_PRELOAD\"; unset LD_PRELOAD\n"
               << "exec " << unshare << " sh -c '\n"
               << "  set -e\n"
               << "  mount -t tmpfs -o size=256k tmpfs \"$1\"\n"
               << "  cp -R \"$2\"/. \"$1\"/\n"
               << "  if [ \"$3\" = full ]; then dd if=/dev/zero of=\"$1/.filler\" bs=4096 "
                  "2>/dev/null || true; fi\n"
               << "  if [ \"$3\" = read-only ]; then mount -o remount,ro \"$1\"; fi\n"
               << "  LD_PRELOAD=\"$5\" exec \"$4\"\n"
               << "' sh '" << mDocuments << "' '" << staging << "' " << GetParam() << " '"
               << GameProcess::builtProgram() << "' \"$preload\"\n";
        script.close();
        ASSERT_EQ(0, chmod(mWrapper.c_str(), 0755));
    }

    std::string program() const override { return mWrapper; }

    // A document as the program sees it, inside its namespace.
    std::string seenByGame(const std::string& path) const
    {
        return contentOf("/proc/" + std::to_string(mGame->pid()) + "/root" + path);
    }

    bool readOnly() const { return std::string(GetParam()) == "read-only"; }

    // The save panel, which must come again after a failed save's alert, cancelled.
    void cancelSavePanelOfferedAgain()
    {
        ScreenWindow savePanel = waitForWindow(kSavePanelTitle, 10s);
        ASSERT_NE(0u, savePanel.id) << "the save panel was not offered again";
        ASSERT_TRUE(mScreen->focus(savePanel));
        ASSERT_TRUE(mScreen->xdotool("key Escape"));
        ASSERT_TRUE(
            eventually([&] { return mScreen->windowsTitled(kSavePanelTitle).empty(); }, 10s))
            << "the save panel stayed";
    }

    std::string mWrapper;
    std::string mKeys;
    std::string mLayout;
};

// Each save fails there: an alert names the document and says why while the game goes on,
// the document stays whole, and the key window keeps its change. Where another place may
// work (a read-only disk, not a full one) the save panel comes again.
TEST_P(UnwritableDocumentsTest, KeysAndLayoutSaved_EachFailureSaidAndTheDocumentWhole)
{
    const char* const reason =
        readOnly() ? "The disk is read-only." : "There is no room left on the disk.";
    const std::string keyTitle = std::string(kKeyWindowTitle) + "Mine";
    const std::string keyDocument = mDocuments + "Key Configs/Mine";
    const std::string layout = mDocuments + "Window Configs/Old layout";
    ASSERT_EQ(mKeys, seenByGame(keyDocument)) << "the documents are not on the program's disk";
    ScreenWindow game = waitForWindow(kGameTitle);

    // The layout saved over the one there.
    clickOnPanel(kSaveCurrent);
    ScreenWindow savePanel = waitForWindow(kSavePanelTitle, 10s);
    ASSERT_NE(0u, savePanel.id);
    ASSERT_TRUE(mScreen->focus(savePanel));
    ASSERT_TRUE(mScreen->xdotool("type 'Old layout'"));
    ASSERT_TRUE(mScreen->xdotool("key Return"));
    ScreenWindow replace = waitForWindow("Replace", 10s);
    ASSERT_NE(0u, replace.id) << "the panel did not ask to replace the layout";
    ASSERT_NO_FATAL_FAILURE(dismiss(replace)); // Return chooses Replace
    ScreenWindow alert = waitForWindow("\"Old layout\" not saved", 10s);
    ASSERT_NE(0u, alert.id) << "no alert said the layout was not saved (" << reason << ")";
    EXPECT_TRUE(pictureMoves(game)) << "the game stood still behind the alert";
    EXPECT_EQ(mLayout, seenByGame(layout)) << "the layout is not whole";
    ASSERT_NO_FATAL_FAILURE(dismiss(alert));
    if (readOnly()) {
        ASSERT_NO_FATAL_FAILURE(cancelSavePanelOfferedAgain());
    }
    EXPECT_EQ(mLayout, seenByGame(layout));
    EXPECT_EQ("", namedInSettings(mSettingsPath, "WindowConfig"));

    // Then the keys, saved over their document.
    clickOnPanel(panel::kKeyConfig);
    ScreenWindow keys = waitForWindow(keyTitle, 10s);
    ASSERT_NE(0u, keys.id);
    ASSERT_NO_FATAL_FAILURE(captureFireOnF(keys));
    ASSERT_TRUE(mScreen->xdotool("key ctrl+s"));
    alert = waitForWindow("\"Mine\" not saved", 10s);
    ASSERT_NE(0u, alert.id) << "no alert said the keys were not saved (" << reason << ")";
    ASSERT_TRUE(mScreen->xdotool("windowraise " + std::to_string(game.id)));
    EXPECT_TRUE(pictureMoves(game)) << "the game stood still behind the alert";
    EXPECT_EQ(mKeys, seenByGame(keyDocument)) << "the key document is not whole";
    ASSERT_NO_FATAL_FAILURE(dismiss(alert));
    if (readOnly()) {
        ASSERT_NO_FATAL_FAILURE(cancelSavePanelOfferedAgain());
    }
    // Not saved, so the window still has its change and asks before it closes.
    EXPECT_EQ(keyTitle, mScreen->titleOf(keys.id));
    ASSERT_TRUE(mScreen->focus(keys));
    ASSERT_TRUE(mScreen->xdotool("key ctrl+w"));
    ASSERT_TRUE(eventually([&] { return mScreen->windowsTitled(keyTitle).size() == 2; }, 10s))
        << "closing the key window asked nothing: its change was taken for saved";
    for (const ScreenWindow& window : mScreen->windowsTitled(keyTitle)) {
        if (window.id == keys.id)
            continue;
        ASSERT_TRUE(mScreen->focus(window));
        ASSERT_TRUE(mScreen->xdotool("key Escape")); // Cancel
    }
    EXPECT_TRUE(eventually([&] { return mScreen->windowsTitled(keyTitle).size() == 1; }, 10s))
        << "Cancel did not keep the key window";
    EXPECT_EQ(mKeys, seenByGame(keyDocument));
}

INSTANTIATE_TEST_SUITE_P(Disks, UnwritableDocumentsTest, ::testing::Values("full", "read-only"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "full" ? "Full" : "ReadOnly";
                         });

} // namespace
