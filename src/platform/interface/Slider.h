#pragma once

// A bar with a knob that the user slides along a range of whole values. Dragging the knob,
// or clicking on the bar, moves it: while it moves, the slider sends its modification
// message, if it has one, at each new value, and once it is let go, its message. While it
// has the keyboard focus (Tab brings it), the arrow keys move it by the key increment and
// Home and End to its ends, each key sending its message. Every message carries the value
// as "be:value". The label stands above the bar on the left, UpdateText() on the right.

#include "platform/interface/Control.h"
#include "platform/interface/WidgetPainter.h"

#include <string>
#include <vector>

class BSlider : public BControl
{
public:
    // Takes ownership of message (which may be null). The value starts at minValue.
    BSlider(BRect frame, const char* name, const char* label, BMessage* message, int32 minValue,
            int32 maxValue, uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
            uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
    explicit BSlider(BMessage* archive);
    ~BSlider() override;

    static BArchivable* Instantiate(BMessage* archive);
    // The control's fields, then "_min", "_max", "_incrementvalue" and, when there is one,
    // "_mod_msg".
    status_t Archive(BMessage* into, bool deep = true) const override;

    // The message sent while the knob moves; the slider owns it. Null: none is sent.
    void SetModificationMessage(BMessage* message);
    BMessage* ModificationMessage() const { return mModificationMessage; }
    void SetKeyIncrementValue(int32 increment);
    int32 KeyIncrementValue() const { return mIncrement; }
    // The range; the value is brought into it.
    void SetLimits(int32 minValue, int32 maxValue);
    void GetLimits(int32* minValue, int32* maxValue) const;

    // The text shown above the bar on the right for the value now; none in the base. Called
    // while the slider is drawn, on the display thread: it may read the value and the
    // slider's own constant state, nothing else of its window.
    virtual std::string UpdateText() const;

    // The arrow keys, Home and End.
    void KeyDown(const char* bytes, int32 numBytes) override;
    // The message (or the control's own) with "be:value" added, as the base sends it.
    status_t Invoke(BMessage* message = nullptr) override;

protected:
    void paint(WidgetPainter& painter, const BRect& frame) override;
    // What the painter saw of the mouse, in order, on the window's thread.
    void clicked() override;
    bool inTabOrder() const override;

private:
    int32 clamped(int32 value) const;
    // Sets the value, if it is another, and sends the message; false when it was the same.
    bool moveTo(int32 value);

    int32 mMin;
    int32 mMax;
    int32 mIncrement = 1;
    BMessage* mModificationMessage = nullptr;
    // The knob moved since it was taken with the mouse: its release sends the message.
    bool mDragMoved = false;
    std::vector<WidgetPainter::SliderInput> mPendingInput;
};
