#include "PanelTestSupport.h"
#include "XServer.h"

#include "display/Rehydrate.h"
#include "display/zuffControlWindow.h"
#include "platform/app/AppDefs.h"
#include "platform/interface/Button.h"
#include "platform/interface/StatusBar.h"
#include "platform/interface/TextView.h"
#include "platform/storage/File.h"
#include "protocol/MessageCodes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char* const kPanelTitle = " Control Panel    ";

class ControlPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The panel is built from the data the running test program itself carries under this
        // name.
        BFile executable("/proc/self/exe", B_READ_ONLY);
        ASSERT_TRUE(Rehydrate(executable, "zuffControlWindow", mPanel));
        mPanel->Show();
    }

    void TearDown() override
    {
        // A closing test sets the pointer to null once the panel has ended itself, so that it is
        // not quit a second time here.
        if (mPanel != nullptr)
            quitWindow(mPanel);
    }

    void post(uint32 what, const char* field = nullptr, float value = 0)
    {
        BMessage message(what);
        if (field != nullptr)
            message.AddFloat(field, value);
        mPanel->PostMessage(&message);
    }

    // Returns once the panel has handled everything posted before: the help request it
    // relays comes last.
    void sync()
    {
        // The log keeps old help requests, so each call waits for one more than the last: the
        // third sync() waits for the third kMsgHelp. A test that posts kMsgHelp itself has to
        // adjust mSyncs.
        mSyncs++;
        post(kMsgHelp);
        ASSERT_TRUE(mApplication.log().waitFor(kMsgHelp, nullptr, mSyncs));
    }

    std::string scoreText()
    {
        std::string text;
        if (mPanel->Lock()) {
            BTextView* view = dynamic_cast<BTextView*>(mPanel->FindView("TvScore"));
            if (view != nullptr)
                text = view->Text();
            mPanel->Unlock();
        }
        return text;
    }

    float shieldValue()
    {
        // Stays -1, a value no test expects, when the panel cannot be locked or has no such bar.
        float value = -1;
        if (mPanel->Lock()) {
            BStatusBar* bar = dynamic_cast<BStatusBar*>(mPanel->FindView("BsbShieldStatus"));
            if (bar != nullptr)
                value = bar->CurrentValue();
            mPanel->Unlock();
        }
        return value;
    }

    // Presses a button the way a click does, on the test's thread with the panel locked.
    void press(const char* label)
    {
        ASSERT_TRUE(mPanel->Lock());
        BControl* button = findControlByLabel(mPanel->ChildAt(0), label);
        if (button != nullptr)
            button->Invoke();
        mPanel->Unlock();
        // Checked only after Unlock(), because a failing ASSERT returns at once and would leave
        // the panel locked.
        ASSERT_NE(nullptr, button) << label;
    }

    // Constructed before SetUp and destroyed after TearDown, so the application is there for as
    // long as the panel is.
    ApplicationThread mApplication;
    zuffControlWindow* mPanel = nullptr;
    int mSyncs = 0;
};

TEST_F(ControlPanelTest, RelayedRequests_PostedToPanel_ReachTheApplicationUnchanged)
{
    const uint32 relayed[] = {kMsgNewGame,          kMsgNewGameWindow, kMsgSaveWindowConfig,
                              kMsgLoadWindowConfig, kMsgConnect,       kMsgHelp,
                              kMsgShowHighScores,   kMsgShowOptions,   kMsgShowTogether};
    for (uint32 what : relayed) {
        BMessage request(what);
        request.AddInt32("marker", 7);
        mPanel->PostMessage(&request);
        BMessage arrived;
        ASSERT_TRUE(mApplication.log().waitFor(what, &arrived)) << std::hex << what;
        EXPECT_EQ(7, int32Field(arrived, "marker")) << std::hex << what;
    }
}

TEST_F(ControlPanelTest, KeyConfigButton_Pressed_PostsAFreshRequestWithoutFields)
{
    press("Key Config...");
    BMessage arrived;
    ASSERT_TRUE(mApplication.log().waitFor(kMsgShowKeyConfig, &arrived));
    // BControl::Invoke adds fields such as the source to the message it sends, so an empty one
    // shows that the panel posted a new message instead of passing that one on.
    EXPECT_TRUE(arrived.IsEmpty());
}

TEST_F(ControlPanelTest, ShieldReports_HalfThenHalfAgain_LeaveTheBarAtFifty)
{
    EXPECT_EQ(100, shieldValue());
    post(kMsgShields, "shields", 0.5f);
    sync();
    EXPECT_EQ(50, shieldValue());
    // The same report again must change nothing. BStatusBar::Update takes a difference, so handing
    // it the reported level each time would move the bar on from 50.
    post(kMsgShields, "shields", 0.5f);
    sync();
    EXPECT_EQ(50, shieldValue());
    // Neither a report without a field nor one with another field name may move the bar; 0.1 taken
    // as shields would show as 10.
    post(kMsgShields);
    post(kMsgShields, "other", 0.1f);
    sync();
    EXPECT_EQ(50, shieldValue());
    post(kMsgShields, "shields", 1.0f);
    sync();
    EXPECT_EQ(100, shieldValue());
}

TEST_F(ControlPanelTest, ScoreReports_Shown_AsScoreAndTheRoundedWholeNumber)
{
    EXPECT_EQ("Score:", scoreText());
    struct scoreCase
    {
        float score;
        const char* shown;
    };
    // 42.6 shows rounding up rather than cutting off. 3.0e38 is close to the largest float and its
    // 39 digits fit no 64-bit integer, so the text cannot come from a conversion to one.
    for (const scoreCase& report :
         {scoreCase{0, "Score :0"}, scoreCase{42.6f, "Score :43"}, scoreCase{1234, "Score :1234"},
          scoreCase{3.0e38f, "Score :300000000549775575777803994281145270272"}}) {
        post(kMsgScore, "score", report.score);
        sync();
        EXPECT_EQ(report.shown, scoreText());
    }
    // A report without a score leaves the last one on show.
    post(kMsgScore);
    sync();
    EXPECT_EQ("Score :300000000549775575777803994281145270272", scoreText());
}

TEST_F(ControlPanelTest, NewWindowButton_ClickedOnScreen_PostsExactlyOneNewWindowRequest)
{
    BRect frame;
    ASSERT_TRUE(eventually([&] { return xserver::findWindowFrame(kPanelTitle, &frame); }));
    // The button's middle: background (-8, -4), box (17, 43), button (6, 16, 113, 40).
    int x = static_cast<int>(frame.left) - 8 + 17 + 60;
    // 60 and 28 are the button's half-way points, (6 + 113) / 2 rounded up and (16 + 40) / 2. With
    // the frame at (100, 100) the click goes to (169, 167).
    int y = static_cast<int>(frame.top) - 4 + 43 + 28;
    ASSERT_TRUE(xserver::xdotool("mousemove --sync " + std::to_string(x) + " " + std::to_string(y) +
                                 " sleep 0.2 click 1"));
    ASSERT_TRUE(mApplication.log().waitFor(kMsgNewGameWindow));
    // A second request from the same click would reach the application ahead of this help request,
    // so the count below is final.
    sync();
    EXPECT_EQ(1, mApplication.log().count(kMsgNewGameWindow));
    EXPECT_EQ(0, mApplication.log().count(kMsgNewGame));
}

TEST_F(ControlPanelTest, AboutBox_Dismissed_LetsTheWaitingMessagesThrough)
{
    post(kMsgAbout);
    post(kMsgHelp);
    BRect alertFrame;
    ASSERT_TRUE(eventually([&] { return xserver::findWindowFrame("", &alertFrame); }));
    // The panel's thread runs the box with the panel locked, so the relay waits behind it.
    EXPECT_EQ(B_TIMED_OUT, mPanel->LockWithTimeout(200000));
    // The timeout is in microseconds, so the help request has had 0.2 seconds to slip past the box
    // by now.
    EXPECT_EQ(0, mApplication.log().count(kMsgHelp));

    // The one button sits in the box's lower right corner.
    int x = static_cast<int>(alertFrame.right) - 40;
    int y = static_cast<int>(alertFrame.bottom) - 24;
    ASSERT_TRUE(xserver::xdotool("mousemove --sync " + std::to_string(x) + " " + std::to_string(y) +
                                 " sleep 0.2 click 1"));
    EXPECT_TRUE(mApplication.log().waitFor(kMsgHelp));
    EXPECT_TRUE(eventually([&] { return !xserver::findWindowFrame("", &alertFrame); }));
    // The help request posted by hand above is already in the log, so the next sync() must wait
    // for the second one.
    mSyncs = 1;
    sync();
}

enum class closing
{
    quitButton,
    closeBox,
};

class ControlPanelClosingTest : public ControlPanelTest,
                                public ::testing::WithParamInterface<closing>
{
};

TEST_P(ControlPanelClosingTest, PanelClosed_AsksTheApplicationToQuitAndGoes)
{
    BRect frame;
    ASSERT_TRUE(eventually([&] { return xserver::findWindowFrame(kPanelTitle, &frame); }));
    if (GetParam() == closing::quitButton)
        press("Quit");
    else
        ASSERT_TRUE(xserver::clickCloseBox(kPanelTitle));
    ASSERT_TRUE(mApplication.log().waitFor(B_QUIT_REQUESTED));
    // The panel agreed and ended itself.
    mPanel = nullptr;
    // The pointer may no longer be used, so the screen is asked whether the panel has gone.
    EXPECT_TRUE(eventually([&] { return !xserver::findWindowFrame(kPanelTitle, &frame); }));
    EXPECT_EQ(1, mApplication.log().count(B_QUIT_REQUESTED));
}

INSTANTIATE_TEST_SUITE_P(Ways, ControlPanelClosingTest,
                         ::testing::Values(closing::quitButton, closing::closeBox),
                         [](const ::testing::TestParamInfo<closing>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, which must also be unique.
                             return std::string(info.param == closing::quitButton ? "QuitButton"
                                                                                  : "CloseBox");
                         });

} // namespace
