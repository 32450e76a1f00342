// The key documents shipped with the game, opened as a player opens them, in the build tree,
// in a fresh install and in the game unpacked from its Debian package: the laptop keys fly
// and fire with no keypad key, and the installed game finds its sounds and its presets in
// share/quellorbs.
#include "GameFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using namespace std::chrono_literals;

namespace {

const char* const kKeyWindowTitle = "Quellorbs! Key Config - ";
const char* const kOpenPanelTitle = "Open";

// The open panel's second place, the shipped key documents, in the panel's coordinates.
const int kPresetsPlaceX = 60;
const int kPresetsPlaceY = 84;
// The line naming the folder listed, at the top of the panel.
const int kFolderNameLeft = 10;
const int kFolderNameTop = 14;
const int kFolderNameRight = 460;
const int kFolderNameBottom = 30;
// A band across the middle of the second row of the list.
const int kRowsLeft = 130;
const int kRowsRight = 500;
const int kSecondRowTop = 67;
const int kSecondRowBottom = 73;
const uint32_t kRowsBackground = 0xffffff;

// What the command writes on its standard output (and its errors, with 2>&1 in it).
std::string outputOf(const std::string& command)
{
    std::string text;
    if (FILE* output = popen(command.c_str(), "r")) {
        char block[512];
        while (fgets(block, sizeof(block), output) != nullptr)
            text += block;
        pclose(output);
    }
    return text;
}

std::string contentsOf(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

enum class PlaceBy
{
    click,
    keyboard
};

class ShippedKeysTest : public GameFixture
{
protected:
    // Opens the key window's File > Open panel, goes to the shipped documents and opens the
    // second of them, "Laptop keys" after "Default keys". Answers the key window.
    ScreenWindow openLaptopKeys(PlaceBy place)
    {
        clickOnPanel(panel::kKeyConfig);
        ScreenWindow keys = waitForWindow(std::string(kKeyWindowTitle) + "New", 10s);
        EXPECT_NE(0u, keys.id);
        EXPECT_TRUE(mScreen->focus(keys));
        EXPECT_TRUE(mScreen->xdotool("key ctrl+o"));
        ScreenWindow open = waitForWindow(kOpenPanelTitle, 10s);
        EXPECT_NE(0u, open.id) << "File > Open showed no panel";
        // Its places and rows take clicks and keys once the panel has been drawn.
        EXPECT_TRUE(eventually([&] { return mScreen->capture(open.frame).litPixels() > 0; }, 10s))
            << "the open panel was never drawn";
        EXPECT_TRUE(mScreen->focus(open));
        // The rows are those of the shipped documents only once the folder's name above
        // them has changed: keys typed before then would move through the old folder.
        ScreenRect folderName{open.frame.left + kFolderNameLeft, open.frame.top + kFolderNameTop,
                              open.frame.left + kFolderNameRight,
                              open.frame.top + kFolderNameBottom};
        Picture folderBefore = mScreen->capture(folderName);
        auto folderChanged = [&] {
            return mScreen->capture(folderName).differingPixels(folderBefore) > 0;
        };
        // Keys typed just after the panel took the keyboard may still reach the window that
        // had it, until the display has settled which window holds the keyboard; so each
        // key is typed again until it shows, where typing it again changes nothing.
        if (place == PlaceBy::click)
            EXPECT_TRUE(
                mScreen->click(open.frame.left + kPresetsPlaceX, open.frame.top + kPresetsPlaceY));
        else
            EXPECT_TRUE(eventually(
                [&] { return mScreen->xdotool("key ctrl+2") && eventually(folderChanged, 1s); },
                10s));
        EXPECT_TRUE(eventually(folderChanged, 10s))
            << "the open panel never went to the shipped documents";
        // Down stops at the last row, the laptop keys. The rows may be drawn a frame after
        // the folder's name: the last row is looked at once its name is there.
        ScreenRect lastRow{open.frame.left + kRowsLeft, open.frame.top + kSecondRowTop,
                           open.frame.left + kRowsRight, open.frame.top + kSecondRowBottom};
        Picture unchosen;
        EXPECT_TRUE(eventually(
            [&] {
                unchosen = mScreen->capture(lastRow);
                return unchosen.pixelsOtherThan(kRowsBackground) > 0;
            },
            10s))
            << "the open panel never listed the shipped documents";
        EXPECT_TRUE(eventually(
            [&] {
                return mScreen->xdotool("key Down") &&
                       eventually(
                           [&] { return mScreen->capture(lastRow).differingPixels(unchosen) > 0; },
                           1s);
            },
            10s))
            << "Down never chose the laptop keys";
        EXPECT_TRUE(mScreen->xdotool("key Return"));
        EXPECT_TRUE(
            eventually([&] { return mScreen->windowsTitled(kOpenPanelTitle).empty(); }, 10s))
            << "the open panel stayed: nothing was chosen";
        return waitForWindow(std::string(kKeyWindowTitle) + "Laptop keys", 10s);
    }

    // The shot's sound, from share/quellorbs/ZuffSounds (cursor Down fires by default), and
    // the laptop keys from share/quellorbs/Key Presets, of a game installed one way or another.
    void expectSoundsAndShippedKeys()
    {
        ScreenWindow game = waitForWindow(kGameTitle);
        ASSERT_TRUE(mScreen->focus(game));
        long audioBefore = mGame->audioBytes();
        ASSERT_TRUE(mScreen->xdotool("keydown Down"));
        bool sounded = eventually([&] { return mGame->soundAfter(audioBefore); }, 10s);
        ASSERT_TRUE(mScreen->xdotool("keyup Down"));
        EXPECT_TRUE(sounded) << "the installed game stayed silent";
        EXPECT_NE(0u, openLaptopKeys(PlaceBy::keyboard).id)
            << "the installed game did not open its shipped laptop keys";
    }
};

TEST_F(ShippedKeysTest, LaptopKeysOpenedThroughKeyWindow_TurnAndFireWithoutKeypad)
{
    ScreenWindow game = waitForWindow(kGameTitle);
    ScreenWindow keys = openLaptopKeys(PlaceBy::click);
    ASSERT_NE(0u, keys.id) << "the key window does not name the laptop keys";
    ASSERT_TRUE(mScreen->focus(keys));
    ASSERT_TRUE(mScreen->xdotool("key ctrl+w"));
    ASSERT_TRUE(eventually([&] { return mScreen->titleOf(keys.id).empty(); }, 10s));

    Picture scoreBefore = capturePanel(panel::kScore);
    // Right Shift fires; the arrow keys sweep the shots through the box until a rock is hit.
    const SweepKeys laptop{"Shift_R", {"Left", "Up", "Left Up", "Right Down"}};
    EXPECT_TRUE(sweepUntilScored(game, scoreBefore, laptop)) << "the score text never changed";
}

// The game installed into a prefix of the test's own, and started from there.
class InstalledGameTest : public ShippedKeysTest
{
protected:
    void SetUp() override
    {
        mPrefix = std::make_unique<ScratchDirectory>();
        // The game's component alone, which is all there is: the player's own install
        // manifest stays as it was.
        std::string command = std::string("'") + QUELL_CMAKE + "' --install '" + QUELL_BUILD_DIR +
                              "' --component game --prefix '" + mPrefix->path() + "' > '" +
                              mPrefix->path() + "/install.log' 2>&1";
        ASSERT_EQ(0, std::system(command.c_str())) << "cmake --install failed";
        GameFixture::SetUp();
    }

    std::string program() const override { return mPrefix->file("bin/quellorbs"); }

    std::unique_ptr<ScratchDirectory> mPrefix;
};

TEST_F(InstalledGameTest, StartedFromPrefix_PlaysItsSoundsAndOpensTheShippedKeys)
{
    expectSoundsAndShippedKeys();
}

TEST_F(InstalledGameTest, DesktopFilesAndManual_AreInstalledWhereTheyAreLookedFor)
{
    // desktop-file-utils, appstream, librsvg2-bin and man-db are among the packages the
    // set-up installs. Warnings count as faults: each validator prints nothing when all is well.
    const std::string entry =
        mPrefix->file("share/applications/io.github.quellorbs.Quellorbs.desktop");
    EXPECT_EQ("", outputOf("desktop-file-validate '" + entry + "' 2>&1"));
    // The metadata with the desktop entry it names as its launchable, as a software centre
    // reads the installed tree.
    EXPECT_EQ(0, std::system(("appstreamcli validate-tree --no-net '" + mPrefix->path() +
                              "' > /dev/null 2>&1")
                                 .c_str()))
        << outputOf("appstreamcli validate-tree --no-net '" + mPrefix->path() + "' 2>&1");

    const std::string icons = mPrefix->file("share/icons/hicolor/");
    for (const char* size : {"16x16", "32x32", "48x48", "64x64", "128x128", "256x256"}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(size, outputOf("identify -format %wx%h '" + icons + size +
                                 "/apps/quellorbs.png' 2>&1"));
    }
    // The scalable icon, drawn by the desktop's SVG library at 256 pixels, is the 256-pixel
    // icon but for the gradients that stand in for its shading (about 0.05 apart); a shape
    // missing or misplaced is far more.
    const std::string drawn = mPrefix->file("drawn.png");
    ASSERT_EQ(0, std::system(("rsvg-convert -w 256 -h 256 -o '" + drawn + "' '" + icons +
                              "scalable/apps/quellorbs.svg'")
                                 .c_str()));
    std::string difference = outputOf("compare -metric RMSE '" + drawn + "' '" + icons +
                                      "256x256/apps/quellorbs.png' null: 2>&1");
    size_t open = difference.find('(');
    ASSERT_NE(std::string::npos, open) << difference;
    EXPECT_LT(std::stod(difference.substr(open + 1)), 0.1) << difference;

    // man finds the page in the prefix's share/man, with the version filled in.
    std::string manual =
        outputOf("MANPATH='" + mPrefix->file("share/man") + "' man -P cat 6 quellorbs 2>&1");
    EXPECT_NE(std::string::npos, manual.find("--version")) << manual;
    EXPECT_NE(std::string::npos, manual.find("Quellorbs 1.2")) << manual;
}

// The Debian package of `make package`, made from this build by CPack into a folder of the
// test's own, unpacked with dpkg-deb into a root of its own and started from there. Named
// as an install, it takes turns with the installs: CPack's install rewrites the build's
// install_manifest_game.txt.
class InstalledPackageTest : public ShippedKeysTest
{
protected:
    void SetUp() override
    {
        if (std::system("command -v dpkg-deb > /dev/null 2>&1") != 0)
            GTEST_SKIP() << "no dpkg-deb here: the Debian package cannot be built or unpacked";
        mRoot = std::make_unique<ScratchDirectory>();
        const std::string log = mRoot->file("package.log");
        std::string command = std::string("cd '") + QUELL_BUILD_DIR + "' && '" + QUELL_CPACK +
                              "' -G DEB -B '" + mRoot->file("packages") + "' > '" + log + "' 2>&1";
        ASSERT_EQ(0, std::system(command.c_str())) << "cpack failed\n" << contentsOf(log);
        for (const auto& entry : std::filesystem::directory_iterator(mRoot->file("packages"))) {
            if (entry.path().extension() == ".deb")
                mPackage = entry.path().string();
            else if (entry.path().extension() == ".ddeb")
                mDebugPackage = entry.path().string();
        }
        ASSERT_FALSE(mPackage.empty()) << contentsOf(log);
        command =
            "dpkg-deb -x '" + mPackage + "' '" + mRoot->file("root") + "' > '" + log + "' 2>&1";
        ASSERT_EQ(0, std::system(command.c_str())) << contentsOf(log);
        GameFixture::SetUp();
    }

    std::string program() const override { return mRoot->file("root/usr/bin/quellorbs"); }

    std::unique_ptr<ScratchDirectory> mRoot;
    std::string mPackage;
    std::string mDebugPackage;
};

TEST_F(InstalledPackageTest, Unpacked_NamesItsLibrariesAndPlaysItsSoundsAndShippedKeys)
{
    EXPECT_EQ("games\n", outputOf("dpkg-deb -f '" + mPackage + "' Section"));
    EXPECT_NE("", outputOf("dpkg-deb -f '" + mPackage + "' Maintainer"));
    // The libraries the executable links, and SDL2_mixer, which it opens when it first plays.
    std::string depends = outputOf("dpkg-deb -f '" + mPackage + "' Depends");
    for (const char* library : {"libsdl2-2.0-0", "libgl1", "libglu1-mesa", "libsdl2-mixer-2.0-0"})
        EXPECT_NE(std::string::npos, depends.find(library)) << library << " in " << depends;
    // The executable is stripped; its debug information is in the debug package.
    EXPECT_EQ(std::string::npos, outputOf("objdump -h '" + program() + "'").find(".debug_info"));
    ASSERT_FALSE(mDebugPackage.empty());
    EXPECT_NE(std::string::npos,
              outputOf("dpkg-deb -c '" + mDebugPackage + "'").find("/usr/lib/debug/.build-id/"));

    expectSoundsAndShippedKeys();
}

} // namespace
