#include "ControlPanelLayout.h"

#include "platform/app/AppDefs.h"
#include "platform/app/Message.h"
#include "platform/interface/Box.h"
#include "platform/interface/Button.h"
#include "platform/interface/StatusBar.h"
#include "platform/interface/TextView.h"
#include "platform/interface/Window.h"
#include "protocol/MessageCodes.h"

namespace {

// Keeps a view's size and its distance from the parent's left and top edges when the parent is
// resized.
const uint32 kFixed = B_FOLLOW_LEFT | B_FOLLOW_TOP;
const float kSmallType = 10;

struct buttonSpec
{
    BRect frame;
    const char* label;
    uint32 what;
    bool smallType;
};

BButton* makeButton(const buttonSpec& spec)
{
    // The button takes ownership of the message and deletes it.
    BButton* button = new BButton(spec.frame, nullptr, spec.label, new BMessage(spec.what), kFixed);
    if (spec.smallType)
        button->SetFontSize(kSmallType);
    return button;
}

} // namespace

BWindow* buildControlPanel()
{
    const uint32 flags = B_NOT_H_RESIZABLE | B_NOT_V_RESIZABLE | B_NOT_ZOOMABLE |
                         B_WILL_ACCEPT_FIRST_CLICK | B_AVOID_FRONT;
    // The High Scores, Options and Play Together buttons sit below the shield bar, one under
    // the other as the buttons above are, in a window taller by them than the rest of the
    // panel needs.
    const BRect highScoresButton(16, 291, 136, 315);
    const BRect optionsButton(16, 318, 136, 342);
    const BRect togetherButton(16, 345, 136, 369);
    BWindow* window =
        new BWindow(BRect(14, 149, 150, 439 + togetherButton.bottom - highScoresButton.top),
                    " Control Panel    ", B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, flags);
    window->SetSizeLimits(0, 1900, 0, 2000);

    BView* background =
        new BView(BRect(-8, -4, 139, 382), nullptr, B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
    background->SetViewColor(220, 220, 220);
    window->AddChild(background);

    background->AddChild(makeButton({BRect(16, 12, 136, 36), "New Game", kMsgNewGame, false}));

    BBox* box = new BBox(BRect(17, 43, 137, 148), nullptr, kFixed);
    box->SetLabel("Window Configuration");
    box->SetFontSize(kSmallType);
    background->AddChild(box);
    const buttonSpec boxButtons[] = {
        {BRect(6, 16, 113, 40), "New Window", kMsgNewGameWindow, true},
        {BRect(6, 43, 113, 67), "Save Current", kMsgSaveWindowConfig, true},
        {BRect(6, 71, 113, 95), "Load Config...", kMsgLoadWindowConfig, false},
    };
    for (const buttonSpec& spec : boxButtons)
        box->AddChild(makeButton(spec));

    const buttonSpec buttons[] = {
        {BRect(16, 155, 136, 179), "About...", kMsgAbout, false},
        {BRect(16, 182, 136, 206), "Key Config...", kMsgShowKeyConfig, false},
        {BRect(16, 209, 136, 233), "Quit", B_QUIT_REQUESTED, false},
    };
    for (const buttonSpec& spec : buttons)
        background->AddChild(makeButton(spec));

    BRect scoreFrame(19, 240, 130, 254);
    BTextView* score = new BTextView(scoreFrame, "TvScore",
                                     BRect(0, 0, scoreFrame.Width(), scoreFrame.Height()), kFixed);
    score->SetText("Score:");
    score->MakeEditable(false);
    score->MakeSelectable(true);
    score->SetFontSize(kSmallType);
    background->AddChild(score);

    BStatusBar* shields =
        new BStatusBar(BRect(18, 255, 138, 287), "BsbShieldStatus", "          Shield Status");
    shields->SetResizingMode(kFixed);
    shields->SetBarColor(make_color(27, 65, 255));
    shields->SetBarHeight(16);
    shields->SetMaxValue(100);
    shields->SetTo(100);
    background->AddChild(shields);

    background->AddChild(
        makeButton({highScoresButton, "High Scores...", kMsgShowHighScores, false}));
    background->AddChild(makeButton({optionsButton, "Options...", kMsgShowOptions, false}));
    background->AddChild(makeButton({togetherButton, "Play Together...", kMsgShowTogether, false}));
    return window;
}
