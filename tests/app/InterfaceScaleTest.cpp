// The interface at 200 %: the control panel and the widget windows it opens drawn twice as
// large, their buttons answering where they are drawn, and back at 100 % as soon as the
// option says so.
#include "GameFixture.h"
#include "ScratchHome.h"

using namespace std::chrono_literals;

namespace {

const int32_t kPercent = 200;
const int kScale = 2;
// The content areas at 100 %, as the layouts have them.
const int kPanelWidth = 137;
const int kPanelHeight = 369;
const int kOptionsWidth = 360;
const int kOptionsHeight = 274;
const uint32_t kButtonFace = 0xececec;

ScreenRect scaled(const ScreenRect& region)
{
    return scaledRegion(region, kPercent);
}

class InterfaceScaleTest : public GameFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(writeInterfaceSizeOption(kPercent));
        GameFixture::SetUp();
    }

    // Options of the test's own.
    ScopedScratchHome mHome;
};

TEST_F(InterfaceScaleTest, At200Percent_PanelTwiceAsLarge_ButtonsAnswerWhereDrawn_ChangeActsAtOnce)
{
    EXPECT_EQ(kScale * kPanelWidth, mPanel.frame.width());
    EXPECT_EQ(kScale * kPanelHeight, mPanel.frame.height());
    // Drawn to its far end: the lowest button fills its place at the scale.
    Picture lowest = capturePanel(scaled(panel::kPlayTogether));
    EXPECT_GT(lowest.width * lowest.height - lowest.pixelsOtherThan(kButtonFace),
              lowest.width * lowest.height / 2)
        << "the Play Together... button is not where it is drawn at 200 %";

    clickOnPanel(scaled(panel::kNewWindow));
    EXPECT_TRUE(eventually([&] { return gameWindows().size() == 2; }, 20s))
        << "New Window did not answer a click at its place at 200 %";

    clickOnPanel(scaled(panel::kOptions));
    ScreenWindow optionsWindow = waitForWindow("Options", 10s);
    EXPECT_EQ(kScale * kOptionsWidth, optionsWindow.frame.width());
    EXPECT_EQ(kScale * kOptionsHeight, optionsWindow.frame.height());

    // From the volume, which has the keyboard, to the interface size, and to its first step:
    // automatic, which is 100 % on this screen. The open windows follow at once.
    ASSERT_TRUE(mScreen->focus(optionsWindow));
    ASSERT_TRUE(mScreen->xdotool("key Tab Tab Tab Tab Tab Tab Home"));
    EXPECT_TRUE(eventually(
        [&] {
            ScreenWindow panelNow = controlPanel();
            std::vector<ScreenWindow> options = mScreen->windowsTitled("Options");
            return panelNow.frame.width() == kPanelWidth &&
                   panelNow.frame.height() == kPanelHeight && options.size() == 1 &&
                   options[0].frame.width() == kOptionsWidth &&
                   options[0].frame.height() == kOptionsHeight;
        },
        10s))
        << "the open windows did not come back to 100 %";

    clickOnPanel(panel::kQuit);
    int status = -1;
    ASSERT_TRUE(mGame->waitForExit(20s, &status)) << "Quit did not answer a click at 100 %";
    EXPECT_EQ(0, status);
}

} // namespace
