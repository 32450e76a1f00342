#pragma once

// A box with a label that the user checks and clears: a click, or Space while it has the
// keyboard focus, switches its value between B_CONTROL_OFF and B_CONTROL_ON and sends its
// message with the new value as "be:value". Tab brings it the focus.

#include "platform/interface/Control.h"

class BCheckBox : public BControl
{
public:
    BCheckBox(BRect frame, const char* name, const char* label, BMessage* message,
              uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
              uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
    explicit BCheckBox(BMessage* archive);
    ~BCheckBox() override;

    static BArchivable* Instantiate(BMessage* archive);

    // Space switches the value, as a click does.
    void KeyDown(const char* bytes, int32 numBytes) override;
    // The message (or the control's own) with "be:value" added, as the base sends it.
    status_t Invoke(BMessage* message = nullptr) override;

protected:
    void paint(WidgetPainter& painter, const BRect& frame) override;
    // The click the painter saw: switches the value and sends the message.
    void clicked() override;
    bool inTabOrder() const override;

private:
    void toggle();
};
