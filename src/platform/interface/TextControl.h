#pragma once

// A labelled text field: the label left of the divider, and right of it a text view named
// "_input_", a child of the control, which holds the text and receives the typing.

#include "platform/interface/Control.h"

class BTextView;

class BTextControl : public BControl
{
public:
    BTextControl(BRect frame, const char* name, const char* label, const char* text,
                 BMessage* message, uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
                 uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
    // Finds its "_input_" among the rebuilt children, or makes a new one.
    explicit BTextControl(BMessage* archive);
    ~BTextControl() override;

    static BArchivable* Instantiate(BMessage* archive);
    // The control's fields (with the "_input_" view among the children), then "_divider".
    status_t Archive(BMessage* into, bool deep = true) const override;

    void SetText(const char* text);
    const char* Text() const;
    void SetDivider(float x);
    float Divider() const { return mDivider; }
    BTextView* TextView() const { return mInput; }
    void MakeFocus(bool focus = true) override;

protected:
    void paint(WidgetPainter& painter, const BRect& frame) override;
    // A click on the label gives the field the focus; the control sends nothing.
    void clicked() override;

private:
    void placeInput();

    float mDivider = 0;
    BTextView* mInput = nullptr;
};
