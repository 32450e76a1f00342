#include "Eventually.h"
#include "MessageFields.h"
#include "RecordingWindow.h"
#include "XServer.h"
#include "x11/XConnection.h"

#include "platform/app/Invoker.h"
#include "platform/interface/Alert.h"
#include "platform/interface/Button.h"
#include "platform/interface/TextView.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <future>
#include <ostream>

namespace {

// Where a button of an alert lies on the screen, found before Go() deletes the alert.
BPoint buttonCentre(BAlert* alert, int32 index)
{
    BRect window = alert->Frame();
    BRect button = alert->ButtonAt(index)->FrameInWindow();
    // The button's frame is relative to the window, so the window's corner is added. With the
    // window's left at 100 and a button from 10 to 84, x is 100 + 94 / 2 = 147.
    return BPoint(window.left + (button.left + button.right) / 2,
                  window.top + (button.top + button.bottom) / 2);
}

std::string clickCommand(BPoint where)
{
    // The casts drop any fraction, so 147.5 becomes 147, still well inside a button. The 1 after
    // click is the left mouse button.
    return "mousemove " + std::to_string(int(where.x)) + " " + std::to_string(int(where.y)) +
           " click 1";
}

struct AlertCase
{
    const char* action; // "click N" or an xdotool key name
    // The index Go() should return, counted from 0 at the first button.
    int32 answer;
};

void PrintTo(const AlertCase& alert, std::ostream* out)
{
    *out << alert.action;
}

class AlertAnswerTest : public ::testing::TestWithParam<AlertCase>
{
};

TEST_P(AlertAnswerTest, AlertGo_ButtonChosen_AnswersItsIndex)
{
    std::string title = uniqueTitle("Alert");
    BAlert* alert = new BAlert(title.c_str(), "Save changes?", "Cancel", "Don't save", "Save",
                               B_WIDTH_AS_USUAL, B_OFFSET_SPACING, B_WARNING_ALERT);
    // Makes Escape choose "Cancel", which the "Escape" case relies on. No shortcut is set for
    // Return, which is expected to choose the last button.
    alert->SetShortcut(0, B_ESCAPE);
    ASSERT_EQ(3, alert->CountButtons());
    std::string action = GetParam().action;
    // "click 2" has its number from position 6 on, so it becomes a click at the centre of button
    // 2, while "Escape" becomes "key Escape".
    if (action.compare(0, 6, "click ") == 0)
        action = clickCommand(buttonCentre(alert, std::stoi(action.substr(6))));
    else
        action = "key " + action;

    std::future<int32> answer = std::async(std::launch::async, [alert] { return alert->Go(); });
    BRect frame;
    // Input sent before the window is on the screen would miss it, so the test waits for its frame
    // first.
    ASSERT_TRUE(eventually([&] { return xserver::findWindowFrame(title, &frame); }));
    ASSERT_TRUE(xserver::xdotool(action));

    // A bounded wait, so that an ignored click or key is reported here before get() would block on
    // it.
    ASSERT_EQ(std::future_status::ready, answer.wait_for(std::chrono::seconds(10)));
    EXPECT_EQ(GetParam().answer, answer.get());
    EXPECT_TRUE(eventually([&] { return !xserver::findWindowFrame(title, &frame); }));
}

INSTANTIATE_TEST_SUITE_P(Answers, AlertAnswerTest,
                         ::testing::Values(AlertCase{"click 0", 0}, AlertCase{"click 1", 1},
                                           AlertCase{"click 2", 2}, AlertCase{"Escape", 0},
                                           AlertCase{"Return", 2}));

// The main colour of each kind's icon, 0xRRGGBB.
const uint32_t kInfoBlue = 0x2864d2;
const uint32_t kIdeaYellow = 0xffdc3c;
const uint32_t kWarningAmber = 0xf5aa00;
const uint32_t kStopRed = 0xc81e1e;
const uint32_t kIconColours[] = {kInfoBlue, kIdeaYellow, kWarningAmber, kStopRed};
const uint32_t kAlertBackground = 0xdcdcdc;

struct IconCase
{
    const char* name;
    alert_type type;
    uint32_t colour; // 0: no icon
};

void PrintTo(const IconCase& icon, std::ostream* out)
{
    *out << icon.name;
}

int pixelsOf(const Picture& picture, uint32_t colour)
{
    // Found by subtraction: if 900 of 1024 pixels differ from the colour, 124 have it.
    return static_cast<int>(picture.pixels.size()) - picture.pixelsOtherThan(colour);
}

class AlertIconTest : public ::testing::TestWithParam<IconCase>
{
};

TEST_P(AlertIconTest, AlertShown_IconAreaShowsTheColourOfItsKindAndNoOther)
{
    const IconCase& icon = GetParam();
    std::string title = uniqueTitle("Icon");
    BAlert* alert = new BAlert(title.c_str(), "The text of the alert, long enough to wrap.", "OK",
                               nullptr, nullptr, B_WIDTH_AS_USUAL, icon.type);
    // The text lies beside the icon, clear of its square; without one, at the margin.
    float textLeft = alert->TextView()->FrameInWindow().left;
    if (icon.colour != 0) {
        // The icon's square covers columns 12 to 43 of the alert, so 44 is the first column clear
        // of it.
        EXPECT_LE(44, textLeft);
    } else {
        EXPECT_EQ(12, textLeft);
    }
    std::future<int32> answer = std::async(std::launch::async, [alert] { return alert->Go(); });
    BRect frame;
    ASSERT_TRUE(eventually([&] { return xserver::findWindowFrame(title, &frame); }));
    // The icon's square: the alert's top left corner, inside a margin of 12 pixels. An alert
    // without an icon has its text there.
    ScreenRect area{int(frame.left) + 12, int(frame.top) + 12, int(frame.left) + 43,
                    int(frame.top) + 43};
    Picture picture;
    // Each call takes a fresh capture and leaves it in picture, so the checks after the wait look
    // at the last one taken. An empty capture counts as not ready yet.
    auto look = [&] {
        picture = XConnection().capture(area);
        return !picture.pixels.empty();
    };
    if (icon.colour != 0) {
        // Most of the square is the icon's colour; the rest is its drawing on it.
        EXPECT_TRUE(eventually([&] { return look() && pixelsOf(picture, icon.colour) > 100; }))
            << pixelsOf(picture, icon.colour) << " pixels of the icon's colour";
    } else {
        // Drawn: the text shows.
        EXPECT_TRUE(
            eventually([&] { return look() && picture.pixelsOtherThan(kAlertBackground) > 20; }));
    }
    // An alert without an icon has colour 0, which equals none of these, so all four are checked
    // for it and three for each of the others.
    for (uint32_t other : kIconColours) {
        if (other != icon.colour) {
            EXPECT_EQ(0, pixelsOf(picture, other)) << std::hex << "colour " << other;
        }
    }

    // "OK" is the only button, so Return has to answer 0.
    ASSERT_TRUE(xserver::xdotool("key Return"));
    ASSERT_EQ(std::future_status::ready, answer.wait_for(std::chrono::seconds(10)));
    EXPECT_EQ(0, answer.get());
}

INSTANTIATE_TEST_SUITE_P(Kinds, AlertIconTest,
                         ::testing::Values(IconCase{"info", B_INFO_ALERT, kInfoBlue},
                                           IconCase{"idea", B_IDEA_ALERT, kIdeaYellow},
                                           IconCase{"warning", B_WARNING_ALERT, kWarningAmber},
                                           IconCase{"stop", B_STOP_ALERT, kStopRed},
                                           IconCase{"empty", B_EMPTY_ALERT, 0}),
                         [](const ::testing::TestParamInfo<IconCase>& info) {
                             // Names each test after its kind instead of a number. GoogleTest
                             // accepts only letters, digits and underscores here.
                             return std::string(info.param.name);
                         });

const uint32 kMsgAsk = 'ASKU';
const uint32 kLogAnswered = 'LANS'; // "answer": int32

// A window that asks the user on its own thread, as the game's windows do.
class AskingWindow : public RecordingWindow
{
public:
    using RecordingWindow::RecordingWindow;
    std::shared_ptr<MessageLog> answers = std::make_shared<MessageLog>();
    std::string alertTitle = uniqueTitle("Question");

    void MessageReceived(BMessage* message) override
    {
        if (message->what != kMsgAsk) {
            RecordingWindow::MessageReceived(message);
            return;
        }
        // Go() holds up this window's thread until the alert is answered, so the window handles no
        // other message meanwhile. "No" answers 0 and "Yes" answers 1.
        BAlert* alert = new BAlert(alertTitle.c_str(), "Really?", "No", "Yes");
        BMessage answered(kLogAnswered);
        answered.AddInt32("answer", alert->Go());
        answers->record(answered);
    }
};

TEST(AlertTest, AlertUpInOneWindowsThread_OtherWindowsStillTakeClicks)
{
    auto askingLog = std::make_shared<MessageLog>();
    AskingWindow* asking = new AskingWindow(BRect(10, 10, 209, 109), "Asking", askingLog);
    asking->Show();
    auto otherLog = std::make_shared<MessageLog>();
    std::string otherTitle = uniqueTitle("Other");
    RecordingWindow* other =
        new RecordingWindow(BRect(600, 600, 799, 699), otherTitle.c_str(), otherLog);
    other->AddChild(new BButton(BRect(10, 10, 109, 39), "go", "Go", new BMessage('GOGO')));
    other->Show();
    asking->PostMessage(kMsgAsk);
    BRect alertFrame;
    ASSERT_TRUE(
        eventually([&] { return xserver::findWindowFrame(asking->alertTitle, &alertFrame); }));

    // The other window's corner is at 600, 600 and its button spans 10 to 109 by 10 to 39, so on
    // the screen it covers 610 to 709 by 610 to 639, with this point inside.
    ASSERT_TRUE(xserver::xdotool("mousemove 650 625 click 1"));
    EXPECT_TRUE(otherLog->waitFor('GOGO'));
    // No answer yet, which shows that the click was taken while the alert was still open.
    EXPECT_EQ(0, asking->answers->count(kLogAnswered));

    // The alert's "Yes" button: the last, at the right edge of the alert.
    ASSERT_TRUE(xserver::xdotool("mousemove " + std::to_string(int(alertFrame.right - 50)) + " " +
                                 std::to_string(int(alertFrame.bottom - 20)) + " click 1"));
    BMessage answered;
    ASSERT_TRUE(asking->answers->waitFor(kLogAnswered, &answered));
    EXPECT_EQ(1, int32Field(answered, "answer"));
    quitWindow(other);
    quitWindow(asking);
}

// Go with an invoker returns before any button is chosen; the choice comes later to the
// invoker's target, with the button's index.
TEST(AlertTest, GoWithInvoker_ReturnsAtOnceAndSendsTheChosenButtonLater)
{
    const uint32 kMsgAnswer = 'ANSW';
    auto log = std::make_shared<MessageLog>();
    RecordingWindow* target = new RecordingWindow(BRect(600, 600, 799, 699), "Target", log);
    target->Show();
    std::string title = uniqueTitle("Later");
    BAlert* alert = new BAlert(title.c_str(), "Really?", "No", "Yes");
    BInvoker* invoker = new BInvoker(new BMessage(kMsgAnswer));
    invoker->SetTarget(target);

    std::future<status_t> shown =
        std::async(std::launch::async, [alert, invoker] { return alert->Go(invoker); });
    ASSERT_EQ(std::future_status::ready, shown.wait_for(std::chrono::seconds(10)))
        << "Go waited for an answer";
    EXPECT_EQ(B_OK, shown.get());
    BRect frame;
    ASSERT_TRUE(eventually([&] { return xserver::findWindowFrame(title, &frame); }));
    EXPECT_EQ(0, log->count(kMsgAnswer));

    // "Yes", the last button, at the right edge of the alert.
    ASSERT_TRUE(xserver::xdotool("mousemove " + std::to_string(int(frame.right - 50)) + " " +
                                 std::to_string(int(frame.bottom - 20)) + " click 1"));
    BMessage answer;
    ASSERT_TRUE(log->waitFor(kMsgAnswer, &answer));
    EXPECT_EQ(1, int32Field(answer, "which"));
    EXPECT_TRUE(eventually([&] { return !xserver::findWindowFrame(title, &frame); }));
    quitWindow(target);
}

} // namespace
