#pragma once

// A modal box with a text and up to three buttons. Go() shows it and blocks the calling
// thread (any thread, the application's too) until a button is chosen, then answers the
// button's index; Go(invoker) shows it and returns at once, so that the caller's loop goes
// on, and the answer comes later as a message. Either way the alert deletes itself once a
// button is chosen. A button can also be chosen by its shortcut key, and Enter chooses the
// last button. Every kind but B_EMPTY_ALERT shows an icon of its kind in the top left
// corner, with the text beside it.

#include "platform/interface/Window.h"

#include <memory>

class BButton;
class BInvoker;
class BTextView;

enum alert_type
{
    B_EMPTY_ALERT = 0,
    B_INFO_ALERT,
    B_IDEA_ALERT,
    B_WARNING_ALERT,
    B_STOP_ALERT,
};

enum button_width
{
    B_WIDTH_AS_USUAL = 0,
    B_WIDTH_FROM_WIDEST,
    B_WIDTH_FROM_LABEL,
};

enum button_spacing
{
    B_EVEN_SPACING = 0,
    B_OFFSET_SPACING,
};

class BAlert : public BWindow
{
public:
    BAlert(const char* title, const char* text, const char* button0, const char* button1 = nullptr,
           const char* button2 = nullptr, button_width width = B_WIDTH_AS_USUAL,
           alert_type type = B_INFO_ALERT);
    BAlert(const char* title, const char* text, const char* button0, const char* button1,
           const char* button2, button_width width, button_spacing spacing,
           alert_type type = B_INFO_ALERT);
    ~BAlert() override;

    // Blocks until a button is chosen and answers its index (0 for the first); -1 when the
    // alert cannot be shown. The alert is gone afterwards.
    int32 Go();
    // Shows the alert and returns without waiting. When a button is chosen, a copy of the
    // invoker's message with "which" (int32) = the button's index goes to the invoker's
    // target (the application when it has none); a null invoker, or one without a message,
    // sends nothing. The alert owns the invoker. B_OK, or an error when the alert cannot be
    // shown (it is gone then, and nothing is sent).
    status_t Go(BInvoker* invoker);

    void SetShortcut(int32 index, char key);
    char Shortcut(int32 index) const;
    int32 CountButtons() const { return mButtonCount; }
    BButton* ButtonAt(int32 index) const;
    BTextView* TextView() const { return mTextView; }
    alert_type Type() const { return mType; }

    void MessageReceived(BMessage* message) override;
    void DispatchMessage(BMessage* message, BHandler* handler) override;
    // The close box answers the button of the Escape shortcut, if any; the alert stays
    // otherwise.
    bool QuitRequested() override;

private:
    struct Answer;

    void build(const char* text, const char* const labels[3], button_width width,
               button_spacing spacing);
    void choose(int32 index);
    // Posts the invoker's message with the chosen index.
    void sendAnswer(int32 index);

    alert_type mType;
    BTextView* mTextView = nullptr;
    BButton* mButtons[3] = {nullptr, nullptr, nullptr};
    char mShortcuts[3] = {0, 0, 0};
    int32 mButtonCount = 0;
    std::shared_ptr<Answer> mAnswer;
    std::unique_ptr<BInvoker> mInvoker; // the answer's messenger for Go(invoker)
};
