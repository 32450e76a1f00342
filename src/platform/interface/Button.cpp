/*
 * Shows a push button and turns a click on it into an invocation. Drawing the button also tells
 * paint() whether it was clicked; paint() then asks the painter for the invocation instead of
 * calling Invoke() in the middle of drawing.
 */
#include "platform/interface/Button.h"

#include "platform/interface/WidgetPainter.h"

static ArchivableRegistration sButtonRegistration("BButton", BButton::Instantiate);

BButton::BButton(BRect frame, const char* name, const char* label, BMessage* message,
                 uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags)
{
}

BButton::BButton(BMessage* archive) : BControl(archive) {}

BButton::~BButton()
{
    RemoveSelf();
}

BArchivable* BButton::Instantiate(BMessage* archive)
{
    if (!validate_instantiation(archive, "BButton"))
        return nullptr;
    return new BButton(archive);
}

void BButton::paint(WidgetPainter& painter, const BRect& frame)
{
    if (painter.button(this, frame, Label(), FontSize(), IsEnabled()))
        painter.requestInvoke(this);
}
