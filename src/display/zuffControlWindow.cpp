#include "display/zuffControlWindow.h"

#include "platform/app/AppDefs.h"
#include "platform/app/Message.h"
#include "platform/interface/Alert.h"
#include "platform/interface/StatusBar.h"
#include "platform/interface/TextView.h"
#include "protocol/ApplicationPost.h"
#include "protocol/MessageCodes.h"

#include <cstdio>
#include <string>

namespace {

const char* const kCredit = "the Quellorbs developers";
const char* const kContact = "quellorbs@example.org";

} // namespace

zuffControlWindow::zuffControlWindow(BMessage* archive) : BWindow(archive) {}

void zuffControlWindow::MessageReceived(BMessage* message)
{
    switch (message->what) {
    case kMsgNewGame:
    case kMsgNewGameWindow:
    case kMsgSaveWindowConfig:
    case kMsgLoadWindowConfig:
    case kMsgConnect:
    case kMsgHelp:
    case kMsgShowHighScores:
    case kMsgShowOptions:
    case kMsgShowTogether:
        postToApplication(message);
        break;
    case kMsgShowKeyConfig: {
        BMessage showKeyConfig(kMsgShowKeyConfig);
        postToApplication(&showKeyConfig);
        break;
    }
    case kMsgAbout:
        about();
        break;
    case kMsgScore:
        score(message);
        break;
    case kMsgShields:
        shields(message);
        break;
    default:
        BWindow::MessageReceived(message);
        break;
    }
}

bool zuffControlWindow::QuitRequested()
{
    BMessage quit(B_QUIT_REQUESTED);
    postToApplication(&quit);
    return true;
}

void zuffControlWindow::score(BMessage* message)
{
    BTextView* view = dynamic_cast<BTextView*>(FindView("TvScore"));
    float value = 0;
    if (view == nullptr || message->FindFloat("score", &value) != B_OK)
        return;
    // Room for the widest float written out whole, with its sign.
    char text[64];
    std::snprintf(text, sizeof(text), "Score :%.0f", value);
    view->SetText(text);
}

void zuffControlWindow::shields(BMessage* message)
{
    BStatusBar* bar = dynamic_cast<BStatusBar*>(FindView("BsbShieldStatus"));
    float fraction = 0;
    if (bar == nullptr || message->FindFloat("shields", &fraction) != B_OK)
        return;
    // Update adds to the bar's value, so it gets the difference: with a maximum of 100, a value of
    // 70 and a fraction of 0.4 it adds 40 - 70 = -30.
    bar->Update(bar->MaxValue() * fraction - bar->CurrentValue());
}

void zuffControlWindow::about()
{
    std::string text = std::string("Quellorbs v1.2 by ") + kCredit + " \n\n" +
                       "email: " + kContact + " \n" + "Your feedback and comments are encouraged!";
    BAlert* alert =
        new BAlert("", text.c_str(), "OK", nullptr, nullptr, B_WIDTH_AS_USUAL, B_INFO_ALERT);
    // Go waits for the button and then deletes the alert, which is why nothing here does.
    alert->Go();
}
