// A start whose settings file names a window layout brings that layout back, at every
// interface size.
#include "GameFixture.h"

#include "ScratchHome.h"
#include "platform/app/Message.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace std::chrono_literals;

namespace {

// Each of these is the what code of one kind of message built below: the settings, the layout they
// name, and the window archives nested in that layout.
const uint32 kSettingsCode = 'prfs';
const uint32 kLayoutCode = 'arch';
const uint32 kWindowArchiveCode = 'arzw';

// The string gets its full size first, because Flatten fills a buffer that the caller provides.
// The bytes may include zeros, so they travel with their length and not as a C string.
std::string flattened(const BMessage& message)
{
    std::string bytes(static_cast<size_t>(message.FlattenedSize()), '\0');
    message.Flatten(bytes.data(), static_cast<ssize_t>(bytes.size()));
    return bytes;
}

// Binary mode keeps every byte as it is on disk, so two reads can be compared for equality.
std::string contentOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The parent directories are made first, since opening a stream creates only the file. The stream
// closes on return, so the bytes are written out before the caller goes on.
void write(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A game window's archive as the window writes it, looking the way the numbers give.
BMessage windowArchive(const ScreenRect& frame, float q, float x, float y, float z, bool global)
{
    // The archive is built from the inside out: the quaternion goes into the view and the view
    // into the window, each filled before it is added.
    BMessage pointOfView;
    pointOfView.AddString("class", "quaternion");
    pointOfView.AddFloat("iFQ", q);
    pointOfView.AddFloat("iFX", x);
    pointOfView.AddFloat("iFY", y);
    pointOfView.AddFloat("iFZ", z);
    // The view's bounds are the frame moved to the origin: {30, 40, 330, 290} gives (0, 0, 300,
    // 250).
    BRect bounds(0, 0, frame.right - frame.left, frame.bottom - frame.top);
    BMessage view;
    view.AddString("class", "zuffView");
    view.AddRect("Bounds", bounds);
    view.AddInt32("resizingMode", 0x1234);
    view.AddBool("iBGlobalView", global);
    view.AddRect("iBrLastBounds", bounds);
    view.AddMessage("lBmQuaternion", &pointOfView);
    BMessage archive(kWindowArchiveCode);
    archive.AddPointer("zuffWindow", nullptr);
    archive.AddString("class", "zuffWindow");
    archive.AddRect("Frame", BRect(frame.left, frame.top, frame.right, frame.bottom));
    archive.AddString("Title", "Quellorbs! - 30");
    archive.AddMessage("iZv", &view);
    return archive;
}

// Orders by left edge and, where those are equal, by top edge, so the result does not depend on
// the order in which the screen lists the windows.
bool byPosition(const ScreenRect& a, const ScreenRect& b)
{
    return a.left != b.left ? a.left < b.left : a.top < b.top;
}

// The interface size of the start, in per cent.
class RestoredLayoutTest : public GameFixture, public ::testing::WithParamInterface<int32_t>
{
protected:
    void SetUp() override
    {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            mSavedEnvironment.emplace_back(name, std::getenv(name) ? std::getenv(name) : "");
        mHome = std::make_unique<ScratchHome>();
        mLayoutPath = std::string(std::getenv("XDG_DATA_HOME")) + "/quellorbs/Window Configs/three";
        mSettingsPath = std::string(std::getenv("XDG_CONFIG_HOME")) + "/Quellorbs_Settings";

        BMessage layout(kLayoutCode);
        BMessage first = windowArchive(kFrames[0], 0.98f, 0, 0.199f, 0, false);
        BMessage second = windowArchive(kFrames[1], 0.8f, 0.6f, 0, 0, true);
        BMessage third = windowArchive(kFrames[2], 0.6f, 0, 0, 0.8f, false);
        for (BMessage* window : {&first, &second, &third})
            layout.AddMessage("zuffWindow", window);
        layout.AddInt32("zuffControlWindowX", kPanelCorner.left);
        layout.AddInt32("zuffControlWindowY", kPanelCorner.top);
        write(mLayoutPath, flattened(layout));
        BMessage settings(kSettingsCode);
        settings.AddString("WindowConfig", mLayoutPath.c_str());
        write(mSettingsPath, flattened(settings));
        ASSERT_NO_FATAL_FAILURE(writeInterfaceSizeOption(GetParam()));

        mScratch = std::make_unique<ScratchDirectory>();
        mScreen = std::make_unique<XScreen>();
        ASSERT_TRUE(mScreen->started()) << "Xvfb did not start";
        mGame = std::make_unique<GameProcess>(mScreen->display(), mScratch->path());
        ASSERT_TRUE(mGame->started());
        ASSERT_NO_FATAL_FAILURE(waitForPanelDrawn());
    }

    void TearDown() override
    {
        // The base class cleans up first, while the scratch home and its environment are still in
        // place.
        GameFixture::TearDown();
        mHome.reset();
        for (const auto& [name, value] : mSavedEnvironment)
            setenv(name.c_str(), value.c_str(), 1);
    }

    // Listed by rising left edge (30, 360, 420), the order byPosition sorts into, so the test can
    // compare index by index.
    const ScreenRect kFrames[3] = {{30, 40, 330, 290}, {360, 60, 700, 330}, {420, 380, 900, 700}};
    // Only left and top are used; right and bottom just repeat them.
    const ScreenRect kPanelCorner{700, 20, 700, 20};
    std::vector<std::pair<std::string, std::string>> mSavedEnvironment;
    std::unique_ptr<ScratchHome> mHome;
    std::string mLayoutPath;
    std::string mSettingsPath;
};

TEST_P(RestoredLayoutTest, SettingsNameALayout_ItsWindowsAndThePanelComeBackWhereTheyWere)
{
    ASSERT_TRUE(eventually([&] { return gameWindows().size() == 3; }, 20s)) << mGame->log();
    std::vector<ScreenRect> frames;
    for (const ScreenWindow& window : gameWindows()) {
        frames.push_back(window.frame);
        EXPECT_EQ(kGameTitle, window.title);
    }
    std::sort(frames.begin(), frames.end(), byPosition);
    EXPECT_EQ(kFrames[0], frames[0]);
    EXPECT_EQ(kFrames[1], frames[1]);
    EXPECT_EQ(kFrames[2], frames[2]);
    EXPECT_TRUE(eventually([&] {
        ScreenWindow panel = controlPanel();
        return panel.frame.left == kPanelCorner.left && panel.frame.top == kPanelCorner.top;
    }));

    // Neither a start nor the end writes the settings file or the layout.
    std::string settings = contentOf(mSettingsPath);
    std::string layout = contentOf(mLayoutPath);
    mPanel = controlPanel();
    // A larger panel lies partly under the game windows opened after it.
    ASSERT_TRUE(mScreen->xdotool("windowraise " + std::to_string(mPanel.id)));
    clickOnPanel(scaledRegion(panel::kQuit, GetParam()));
    int status = -1;
    ASSERT_TRUE(mGame->waitForExit(20s, &status)) << mGame->threadStacks();
    EXPECT_EQ(0, status);
    EXPECT_EQ(settings, contentOf(mSettingsPath));
    EXPECT_EQ(layout, contentOf(mLayoutPath));
}

// The game windows keep the frames the layout gives them, whatever the size of the panel.
INSTANTIATE_TEST_SUITE_P(InterfaceSize, RestoredLayoutTest, ::testing::Values(100, 200),
                         [](const ::testing::TestParamInfo<int32_t>& size) {
                             return "At" + std::to_string(size.param) + "Percent";
                         });

} // namespace
