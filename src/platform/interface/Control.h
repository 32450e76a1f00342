#pragma once

// A view the user acts on, which then sends its message to its target (the window, unless
// another target is set). The message and the label belong to the control.

#include "platform/app/Invoker.h"
#include "platform/interface/View.h"

#include <string>

class BMessage;

// The values of a control that is off or on, as a check box is.
enum : int32
{
    B_CONTROL_OFF = 0,
    B_CONTROL_ON = 1,
};

class BControl : public BView, public BInvoker
{
public:
    // Takes ownership of message (which may be null).
    BControl(BRect frame, const char* name, const char* label, BMessage* message,
             uint32 resizingMode, uint32 flags);
    explicit BControl(BMessage* archive);
    ~BControl() override;

    static BArchivable* Instantiate(BMessage* archive);
    // The view's fields, then "_label", "_msg" (the message), "_val" and "_disable".
    status_t Archive(BMessage* into, bool deep = true) const override;

    void SetLabel(const char* label);
    const char* Label() const { return mLabel.c_str(); }
    void SetValue(int32 value);
    int32 Value() const { return mValue; }
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return mEnabled; }

    // Posts a copy of message (or of the control's own) with "when" and "source" added to
    // the target (without one, the control's window). B_BAD_VALUE without a message, B_BAD_PORT_ID
    // without a target.
    virtual status_t Invoke(BMessage* message = nullptr);

protected:
    // Invoke with the control's value added as "be:value", as controls that hold a value
    // (check boxes, sliders) send it.
    status_t invokeWithValue(BMessage* message);
    // The user clicked the control (on the window's thread); the base invokes it.
    virtual void clicked();
    std::string labelText() const;

private:
    friend class BWindow;

    std::string mLabel;
    int32 mValue = 0;
    bool mEnabled = true;
};
