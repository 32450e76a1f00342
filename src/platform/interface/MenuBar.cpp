/*
 * Gives a menu a place in a window: it sets the frame that a plain menu lacks, paints the items
 * through the inherited paintItems(), and archives one flag on top of the menu's fields.
 */
#include "platform/interface/MenuBar.h"

#include "platform/app/Message.h"
#include "platform/interface/WidgetPainter.h"

static ArchivableRegistration sMenuBarRegistration("BMenuBar", BMenuBar::Instantiate);

BMenuBar::BMenuBar(BRect frame, const char* name, uint32 resizingMode, menu_layout layout,
                   bool resizeToFit)
    : BMenu(name, layout), mResizeToFit(resizeToFit)
{
    // BMenu's constructor makes an empty frame at 0, 0, so the position, size and resizing mode
    // are applied afterwards.
    MoveTo(frame.left, frame.top);
    ResizeTo(frame.Width(), frame.Height());
    SetResizingMode(resizingMode);
}

BMenuBar::BMenuBar(BMessage* archive) : BMenu(archive), mResizeToFit(true)
{
    if (archive != nullptr)
        archive->FindBool("_rsize_to_fit", &mResizeToFit);
}

BMenuBar::~BMenuBar()
{
    RemoveSelf();
}

BArchivable* BMenuBar::Instantiate(BMessage* archive)
{
    if (!validate_instantiation(archive, "BMenuBar"))
        return nullptr;
    return new BMenuBar(archive);
}

status_t BMenuBar::Archive(BMessage* into, bool deep) const
{
    status_t status = BMenu::Archive(into, deep);
    if (status != B_OK)
        return status;
    into->AddBool("_rsize_to_fit", mResizeToFit);
    return B_OK;
}

void BMenuBar::paint(WidgetPainter& painter, const BRect& frame)
{
    // endMenuBar() is called only after a beginMenuBar() that returned true.
    if (painter.beginMenuBar(this, frame)) {
        paintItems(painter);
        painter.endMenuBar();
    }
}
