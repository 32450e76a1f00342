#include "platform/interface/CheckBox.h"

#include "platform/app/Message.h"
#include "platform/interface/WidgetPainter.h"

static ArchivableRegistration sCheckBoxRegistration("BCheckBox", BCheckBox::Instantiate);

namespace {
// The frame of the view that has the keyboard focus, as the text fields mark theirs.
const rgb_color kFocusColor = make_color(0, 0, 229);
} // namespace

BCheckBox::BCheckBox(BRect frame, const char* name, const char* label, BMessage* message,
                     uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags)
{
}

BCheckBox::BCheckBox(BMessage* archive) : BControl(archive) {}

BCheckBox::~BCheckBox()
{
    RemoveSelf();
}

BArchivable* BCheckBox::Instantiate(BMessage* archive)
{
    if (!validate_instantiation(archive, "BCheckBox"))
        return nullptr;
    return new BCheckBox(archive);
}

void BCheckBox::KeyDown(const char* bytes, int32 numBytes)
{
    if (numBytes == 1 && bytes[0] == B_SPACE)
        toggle();
}

status_t BCheckBox::Invoke(BMessage* message)
{
    return invokeWithValue(message);
}

void BCheckBox::clicked()
{
    toggle();
}

void BCheckBox::toggle()
{
    if (!IsEnabled())
        return;
    SetValue(Value() == B_CONTROL_OFF ? B_CONTROL_ON : B_CONTROL_OFF);
    Invoke();
}

bool BCheckBox::inTabOrder() const
{
    return (Flags() & B_NAVIGABLE) != 0 && IsEnabled();
}

void BCheckBox::paint(WidgetPainter& painter, const BRect& frame)
{
    BView::paint(painter, frame);
    BRect box = frame;
    box.InsetBy(2, 0);
    std::string label = labelText();
    if (painter.checkBox(this, box, label.c_str(), Value() != B_CONTROL_OFF, FontSize(),
                         IsEnabled())) {
        painter.requestFocus(this);
        painter.requestInvoke(this);
    }
    if (painter.isFocus(this))
        painter.stroke(frame, kFocusColor);
}
