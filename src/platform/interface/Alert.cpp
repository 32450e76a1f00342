#include "platform/interface/Alert.h"

#include "platform/app/AppDefs.h"
#include "platform/app/Application.h"
#include "platform/app/Invoker.h"
#include "platform/app/Message.h"
#include "platform/interface/Button.h"
#include "platform/interface/DisplayLink.h"
#include "platform/interface/InterfaceScale.h"
#include "platform/interface/TextView.h"
#include "platform/interface/WidgetLock.h"
#include "platform/interface/WidgetPainter.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

const uint32 kMsgAlertButton = '_alb'; // "index": int32
const float kAlertWidth = 310;
const float kMargin = 12;
const float kButtonHeight = 24;
// A minimum, not a fixed width: an eight-character label already needs 8 * 7 + 20 = 76.
const float kUsualButtonWidth = 75;
const float kButtonGap = 8;
const float kOffsetGap = 26;
// The built-in font sets 7 pixels per character and 15 per line at the usual size.
const float kCharacterWidth = 7;
const float kLineHeight = 15;

// Every kind but the empty one shows a square icon of this size in the top left corner,
// inside the margin, and its text beside it.
const float kIconSize = 32;

// The text position, the window height and the adding of the icon view all rest on this answer, so
// they agree with each other.
bool hasIcon(alert_type type)
{
    return type == B_INFO_ALERT || type == B_IDEA_ALERT || type == B_WARNING_ALERT ||
           type == B_STOP_ALERT;
}

// Where the text begins, from the window's left edge.
float textLeft(alert_type type)
{
    // Gives 12 + 32 + 12 = 56 with an icon and 12 without.
    return hasIcon(type) ? kMargin + kIconSize + kMargin : kMargin;
}

// The icons, our own drawings: an "i" in a blue disc, a light bulb, a "!" in a yellow
// triangle, a bar across a red octagon.
class AlertIcon : public BView
{
public:
    AlertIcon(BRect frame, alert_type type)
        : BView(frame, "_icon_", B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW), mType(type)
    {
    }

protected:
    void paint(WidgetPainter& painter, const BRect& frame) override
    {
        switch (mType) {
        case B_INFO_ALERT:
            paintInfo(painter, frame);
            break;
        case B_IDEA_ALERT:
            paintIdea(painter, frame);
            break;
        case B_WARNING_ALERT:
            paintWarning(painter, frame);
            break;
        case B_STOP_ALERT:
            paintStop(painter, frame);
            break;
        default:
            break;
        }
    }

private:
    static void paintInfo(WidgetPainter& painter, const BRect& frame)
    {
        float x = frame.left + kIconSize / 2;
        float y = frame.top + kIconSize / 2;
        rgb_color white = make_color(255, 255, 255);
        // A radius of 15.5 leaves half a pixel free on each side of the 32-pixel square.
        painter.fillCircle(BPoint(x, y), kIconSize / 2 - 0.5f, make_color(40, 100, 210));
        painter.fillCircle(BPoint(x, frame.top + 8.5f), 2.5f, white);
        painter.fill(BRect(x - 2, frame.top + 13, x + 1, frame.top + 24), white);
        painter.fill(BRect(x - 4, frame.top + 13, x - 2, frame.top + 14), white);
        painter.fill(BRect(x - 4, frame.top + 23, x + 3, frame.top + 24), white);
    }

    static void paintIdea(WidgetPainter& painter, const BRect& frame)
    {
        float x = frame.left + kIconSize / 2;
        float top = frame.top;
        rgb_color glass = make_color(255, 220, 60);
        rgb_color metal = make_color(120, 120, 120);
        painter.fillCircle(BPoint(x, top + 11), 10.5f, glass);
        painter.fillPolygon({BPoint(x - 7, top + 15), BPoint(x + 7, top + 15),
                             BPoint(x + 5, top + 23), BPoint(x - 5, top + 23)},
                            glass);
        // The glowing wire inside, and the screw below.
        painter.fill(BRect(x - 3, top + 12, x + 2, top + 13), make_color(230, 120, 0));
        painter.fill(BRect(x - 5, top + 24, x + 4, top + 25), metal);
        painter.fill(BRect(x - 4, top + 27, x + 3, top + 28), metal);
        painter.fill(BRect(x - 2, top + 30, x + 1, top + 31), metal);
    }

    static void paintWarning(WidgetPainter& painter, const BRect& frame)
    {
        float x = frame.left + kIconSize / 2;
        float left = frame.left;
        float top = frame.top;
        rgb_color ink = make_color(40, 30, 0);
        // The dark triangle goes first; the smaller bright one painted over it leaves a dark
        // border.
        painter.fillPolygon(
            {BPoint(x, top + 1), BPoint(left + 32, top + 30), BPoint(left, top + 30)},
            make_color(120, 80, 0));
        painter.fillPolygon(
            {BPoint(x, top + 5), BPoint(left + 28.5f, top + 28), BPoint(left + 3.5f, top + 28)},
            make_color(245, 170, 0));
        painter.fill(BRect(x - 2, top + 11, x + 1, top + 20), ink);
        painter.fill(BRect(x - 2, top + 23, x + 1, top + 25), ink);
    }

    static void paintStop(WidgetPainter& painter, const BRect& frame)
    {
        float x = frame.left + kIconSize / 2;
        float y = frame.top + kIconSize / 2;
        std::vector<BPoint> octagon;
        const float radius = kIconSize / 2;
        const float step = static_cast<float>(M_PI) / 4;
        for (int corner = 0; corner < 8; corner++) {
            // Starting half a step round, at 22.5 degrees, gives the octagon flat sides at the
            // top, bottom, left and right.
            float angle = step / 2 + corner * step;
            octagon.push_back(BPoint(x + radius * std::cos(angle), y + radius * std::sin(angle)));
        }
        painter.fillPolygon(octagon, make_color(200, 30, 30));
        painter.fill(BRect(frame.left + 6, y - 2, frame.left + 25, y + 1),
                     make_color(255, 255, 255));
    }

    const alert_type mType;
};

// Estimates a button's width from the bytes in its label: "OK" gives 2 * 7 + 20 = 34. The label
// must not be null.
float labelWidth(const char* label)
{
    return std::strlen(label) * kCharacterWidth + 20;
}

// The lines the text takes when wrapped at width.
int lineCount(const char* text, float width)
{
    // At least one character per line, so a very small width cannot cause a division by zero
    // below.
    int perLine = std::max(1, static_cast<int>(width / kCharacterWidth));
    int lines = 0;
    std::string paragraph;
    // The closing null byte ends a paragraph just as a newline does, so the last line is counted
    // too.
    for (const char* p = text;; p++) {
        if (*p == '\n' || *p == '\0') {
            // Rounded up, and an empty paragraph still takes a line. At 34 characters per line, 70
            // characters take (70 + 33) / 34 = 3 lines.
            lines += std::max<int>(1, (static_cast<int>(paragraph.size()) + perLine - 1) / perLine);
            paragraph.clear();
            if (*p == '\0')
                break;
        } else {
            paragraph += *p;
        }
    }
    return lines;
}

BRect alertFrame(const char* text, alert_type type)
{
    float textWidth = kAlertWidth - textLeft(type) - kMargin;
    float textHeight = lineCount(text ? text : "", textWidth) * kLineHeight;
    if (hasIcon(type))
        textHeight = std::max(textHeight, kIconSize);
    float height = kMargin + textHeight + kMargin + kButtonHeight + kMargin;
    // Placed on the screen as large as it is drawn there.
    BRect screen = display_link().screenFrame();
    const float scale = interface_scale();
    float left = std::max(0.0f, (screen.Width() - kAlertWidth * scale) / 2);
    float top = std::max(0.0f, (screen.Height() - height * scale) / 3);
    return BRect(left, top, left + kAlertWidth - 1, top + height - 1);
}

} // namespace

// What Go waits for and choose fills in. It is held by shared_ptr, so it can outlive the window;
// lock guards index and done.
struct BAlert::Answer
{
    std::mutex lock;
    std::condition_variable chosen;
    int32 index = -1;
    // Tells a real answer from a spurious wakeup.
    bool done = false;
};

BAlert::BAlert(const char* title, const char* text, const char* button0, const char* button1,
               const char* button2, button_width width, alert_type type)
    : BAlert(title, text, button0, button1, button2, width, B_EVEN_SPACING, type)
{
}

// The base class is built before mType is set, so alertFrame takes the type parameter instead of
// the member.
BAlert::BAlert(const char* title, const char* text, const char* button0, const char* button1,
               const char* button2, button_width width, button_spacing spacing, alert_type type)
    : BWindow(alertFrame(text, type), title, B_MODAL_WINDOW_LOOK, B_MODAL_APP_WINDOW_FEEL,
              B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_NOT_MINIMIZABLE),
      mType(type), mAnswer(std::make_shared<Answer>())
{
    const char* labels[3] = {button0, button1, button2};
    build(text, labels, width, spacing);
}

BAlert::~BAlert() = default;

void BAlert::build(const char* text, const char* const labels[3], button_width width,
                   button_spacing spacing)
{
    BRect bounds = Bounds();
    BView* background = new BView(bounds, "background", B_FOLLOW_ALL, B_WILL_DRAW);
    background->SetViewColor(220, 220, 220);
    AddChild(background);

    if (hasIcon(mType))
        background->AddChild(new AlertIcon(
            BRect(kMargin, kMargin, kMargin + kIconSize - 1, kMargin + kIconSize - 1), mType));
    // Leaves the margin free below the buttons: with a bottom of 91 they start at 91 - 12 - 24 + 1
    // = 56 and end at 79.
    float buttonTop = bounds.bottom - kMargin - kButtonHeight + 1;
    float left = textLeft(mType);
    mTextView = new BTextView(BRect(left, kMargin, bounds.right - kMargin, buttonTop - 4), "_tv_",
                              BRect(0, 0, bounds.Width() - left - kMargin, 1000), B_FOLLOW_ALL);
    mTextView->SetText(text);
    mTextView->MakeEditable(false);
    mTextView->MakeSelectable(false);
    background->AddChild(mTextView);

    float widths[3] = {0, 0, 0};
    float widest = 0;
    // Stops at the first null label, so a label after a gap gets no button: "A", null, "B" makes
    // one button.
    for (int32 i = 0; i < 3 && labels[i] != nullptr; i++) {
        mButtonCount = i + 1;
        widths[i] = labelWidth(labels[i]);
        if (width == B_WIDTH_AS_USUAL)
            widths[i] = std::max(widths[i], kUsualButtonWidth);
        widest = std::max(widest, widths[i]);
    }
    // Widths of 34 and 62 both become 62; the usual minimum plays no part in this mode.
    if (width == B_WIDTH_FROM_WIDEST)
        std::fill(widths, widths + mButtonCount, widest);
    // Buttons are laid out right to left from the window's right edge.
    float right = bounds.right - kMargin;
    // The last button lands at the right edge. With right at 297 and two buttons 75 wide, the
    // second spans 223 to 297 and the first 141 to 215.
    for (int32 i = mButtonCount - 1; i >= 0; i--) {
        BRect frame(right - widths[i] + 1, buttonTop, right, buttonTop + kButtonHeight - 1);
        BMessage* message = new BMessage(kMsgAlertButton);
        // The index travels in the message, so MessageReceived can tell which button was pressed.
        message->AddInt32("index", i);
        mButtons[i] = new BButton(frame, "_b_", labels[i], message);
        background->AddChild(mButtons[i]);
        right = frame.left - kButtonGap;
        // Sets the first button apart from the others: after the second, right ends up 8 + 26 = 34
        // left of that button's edge.
        if (i == 1 && spacing == B_OFFSET_SPACING)
            right -= kOffsetGap;
    }
}

int32 BAlert::Go()
{
    // This local owner keeps the lock and condition alive even if the window is deleted once
    // choose has called Quit. No member is touched after the wait.
    std::shared_ptr<Answer> answer = mAnswer;
    // An alert without buttons could not be answered by a click, so it is discarded instead of
    // shown.
    if (InitCheck() != B_OK || mButtonCount == 0) {
        Quit();
        return -1;
    }
    Show();
    Activate();
    std::unique_lock<std::mutex> lock(answer->lock);
    // The condition is tested before sleeping, so an answer given before the wait begins is not
    // missed.
    answer->chosen.wait(lock, [&] { return answer->done; });
    return answer->index;
}

status_t BAlert::Go(BInvoker* invoker)
{
    mInvoker.reset(invoker);
    if (InitCheck() != B_OK || mButtonCount == 0) {
        status_t status = InitCheck() != B_OK ? InitCheck() : B_BAD_VALUE;
        Quit();
        return status;
    }
    Show();
    Activate();
    return B_OK;
}

void BAlert::SetShortcut(int32 index, char key)
{
    if (index >= 0 && index < mButtonCount)
        mShortcuts[index] = key;
}

char BAlert::Shortcut(int32 index) const
{
    // 0 means no shortcut, and DispatchMessage skips such entries.
    return index >= 0 && index < mButtonCount ? mShortcuts[index] : 0;
}

BButton* BAlert::ButtonAt(int32 index) const
{
    return index >= 0 && index < mButtonCount ? mButtons[index] : nullptr;
}

void BAlert::choose(int32 index)
{
    {
        std::lock_guard<std::mutex> guard(mAnswer->lock);
        if (mAnswer->done)
            return;
        mAnswer->index = index;
        mAnswer->done = true;
    }
    mAnswer->chosen.notify_all();
    if (mInvoker != nullptr && mInvoker->Message() != nullptr)
        sendAnswer(index);
    Quit();
}

void BAlert::sendAnswer(int32 index)
{
    BMessage answer(*mInvoker->Message());
    answer.RemoveName("which");
    answer.AddInt32("which", index);
    // A looper is looked up by its address, which may have gone meanwhile; a handler of one
    // must outlive the alert.
    BHandler* target = mInvoker->Target();
    BLooper* looper = dynamic_cast<BLooper*>(target);
    if (target == nullptr)
        looper = current_application();
    else if (looper == nullptr)
        looper = target->Looper();
    if (looper != nullptr)
        BLooper::PostMessageIfAlive(looper, &answer, looper == target ? nullptr : target);
}

void BAlert::MessageReceived(BMessage* message)
{
    if (message->what == kMsgAlertButton) {
        int32 index = -1;
        // A missing or out-of-range index is ignored, and the alert stays open.
        if (message->FindInt32("index", &index) == B_OK && index >= 0 && index < mButtonCount)
            choose(index);
        return;
    }
    BWindow::MessageReceived(message);
}

// Handles key presses ahead of the base class and passes none of them on. A matching shortcut is
// tried first, then Enter chooses the last button, and other keys are dropped.
void BAlert::DispatchMessage(BMessage* message, BHandler* handler)
{
    if (message != nullptr && message->what == B_KEY_DOWN) {
        const char* bytes = nullptr;
        // Just single-byte keys count, since a shortcut is one char and could not match a longer
        // character.
        if (message->FindString("bytes", &bytes) == B_OK && bytes != nullptr && bytes[0] != '\0' &&
            bytes[1] == '\0') {
            // Running before the Enter test lets a shortcut set to B_ENTER pick a button other
            // than the last.
            for (int32 i = 0; i < mButtonCount; i++) {
                if (mShortcuts[i] != 0 && mShortcuts[i] == bytes[0]) {
                    choose(i);
                    return;
                }
            }
            if (bytes[0] == B_ENTER) {
                choose(mButtonCount - 1);
                return;
            }
        }
        return;
    }
    BWindow::DispatchMessage(message, handler);
}

// Treats a close request as a press of the button whose shortcut is Escape; without such a button
// the alert stays open. The answer is false in both cases, because choose calls Quit itself.
bool BAlert::QuitRequested()
{
    for (int32 i = 0; i < mButtonCount; i++) {
        if (mShortcuts[i] == B_ESCAPE) {
            choose(i);
            break;
        }
    }
    return false;
}
