#include "platform/interface/Control.h"

#include "platform/app/Looper.h"
#include "platform/app/Message.h"
#include "platform/interface/WidgetLock.h"
#include "platform/interface/Window.h"
#include "platform/kernel/OS.h"

static ArchivableRegistration sControlRegistration("BControl", BControl::Instantiate);

BControl::BControl(BRect frame, const char* name, const char* label, BMessage* message,
                   uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags), BInvoker(message), mLabel(label ? label : "")
{
}

BControl::BControl(BMessage* archive) : BView(archive)
{
    if (archive == nullptr)
        return;
    const char* label = nullptr;
    if (archive->FindString("_label", &label) == B_OK && label != nullptr)
        mLabel = label;
    BMessage message;
    // The control owns its message, so it gets a heap copy of the local one.
    if (archive->FindMessage("_msg", &message) == B_OK)
        SetMessage(new BMessage(message));
    archive->FindInt32("_val", &mValue);
    bool disabled = false;
    if (archive->FindBool("_disable", &disabled) == B_OK)
        mEnabled = !disabled;
}

BControl::~BControl()
{
    RemoveSelf();
}

BArchivable* BControl::Instantiate(BMessage* archive)
{
    if (!validate_instantiation(archive, "BControl"))
        return nullptr;
    return new BControl(archive);
}

status_t BControl::Archive(BMessage* into, bool deep) const
{
    status_t status = BView::Archive(into, deep);
    if (status != B_OK)
        return status;
    into->AddString("_label", labelText().c_str());
    if (Message() != nullptr)
        into->AddMessage("_msg", Message());
    into->AddInt32("_val", mValue);
    // Written only for a disabled control; the archive constructor takes a missing field as
    // enabled.
    if (!mEnabled)
        into->AddBool("_disable", true);
    return B_OK;
}

void BControl::SetLabel(const char* label)
{
    {
        WidgetGuard guard(widget_lock());
        mLabel = label ? label : "";
    }
    widgets_changed();
}

std::string BControl::labelText() const
{
    // The copy is made under the lock, so it stays whole when another thread sets the label
    // afterwards.
    WidgetGuard guard(widget_lock());
    return mLabel;
}

void BControl::SetValue(int32 value)
{
    {
        WidgetGuard guard(widget_lock());
        mValue = value;
    }
    widgets_changed();
}

void BControl::SetEnabled(bool enabled)
{
    {
        WidgetGuard guard(widget_lock());
        mEnabled = enabled;
    }
    widgets_changed();
}

status_t BControl::Invoke(BMessage* message)
{
    // The stamps go on a local copy, so the control's own message gathers no extra fields however
    // often it is sent.
    BMessage copy;
    if (!stampedCopy(message, this, &copy))
        return B_BAD_VALUE;
    return deliver(&copy, Window());
}

status_t BControl::invokeWithValue(BMessage* message)
{
    const BMessage* sent = message != nullptr ? message : Message();
    if (sent == nullptr)
        return B_BAD_VALUE;
    BMessage copy(*sent);
    copy.AddInt32("be:value", Value());
    return BControl::Invoke(&copy);
}

void BControl::clicked()
{
    // Being disabled holds back clicks only: Invoke() does not look at mEnabled, so a direct call
    // still sends.
    if (mEnabled)
        Invoke();
}
