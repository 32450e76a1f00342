// Ending the program from the control panel.
#include "GameFixture.h"

using namespace std::chrono_literals;

namespace {

enum class Ending
{
    QuitButton,
    CloseBox
};

struct ShutdownCase
{
    const char* name;
    Ending ending;
    int extraWindows; // opened with New Window first
};

// The last case opens two more windows beside the one the game starts with, so three are open when
// it quits.
const ShutdownCase kShutdownCases[] = {
    {"QuitButton", Ending::QuitButton, 0},
    {"CloseBox", Ending::CloseBox, 0},
    {"QuitButtonWithThreeGameWindows", Ending::QuitButton, 2},
};

// TEST_P needs the parameter interface, which GameFixture does not bring by itself here.
class ShutdownTest : public GameFixture, public ::testing::WithParamInterface<ShutdownCase>
{
};

} // namespace

TEST_P(ShutdownTest, PanelAsksToQuit_ProgramEndsWithStatusZero)
{
    const ShutdownCase& which = GetParam();
    for (int i = 0; i < which.extraWindows; i++) {
        clickOnPanel(panel::kNewWindow);
        // Waits for each window before the next click: i = 0 expects 2 windows, i = 1 expects 3.
        ASSERT_TRUE(eventually([&] { return gameWindows().size() == size_t(i + 2); }, 10s));
    }
    // Let the game run a little, so that shutdown meets the loops at work.
    letRun(1);
    if (which.ending == Ending::QuitButton)
        clickOnPanel(panel::kQuit);
    else
        ASSERT_TRUE(mScreen->requestClose(mPanel));

    int status = -1;
    // If the program hangs, the failure shows where its threads stand.
    ASSERT_TRUE(mGame->waitForExit(20s, &status)) << "the program is still running:\n"
                                                  << mGame->threadStacks();
    EXPECT_EQ(0, status);
}

INSTANTIATE_TEST_SUITE_P(Endings, ShutdownTest, ::testing::ValuesIn(kShutdownCases),
                         [](const ::testing::TestParamInfo<ShutdownCase>& info) {
                             // The name becomes the end of the test's name, so it must be unique
                             // and free of spaces.
                             return std::string(info.param.name);
                         });
