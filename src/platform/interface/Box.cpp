/*
 * Draws a view with an optional border and label, and carries both through archives. The setters
 * change the fields under the widget lock, let it go and then call widgets_changed(), and paint()
 * works from the same fields. The registration ties the class name to Instantiate(), which turns
 * an archive back into a box.
 */
#include "platform/interface/Box.h"

#include "platform/app/Message.h"
#include "platform/interface/WidgetLock.h"
#include "platform/interface/WidgetPainter.h"

static ArchivableRegistration sBoxRegistration("BBox", BBox::Instantiate);

BBox::BBox(BRect frame, const char* name, uint32 resizingMode, uint32 flags, border_style border)
    : BView(frame, name, resizingMode, flags), mBorder(border)
{
}

BBox::BBox(BMessage* archive) : BView(archive), mBorder(B_FANCY_BORDER)
{
    if (archive == nullptr)
        return;
    const char* label = nullptr;
    if (archive->FindString("_label", &label) == B_OK && label != nullptr) {
        mLabel = label;
        mHasLabel = true;
    }
    int32 style = 0;
    // A number outside the range is ignored, so the cast never makes an unknown style and the
    // fancy border stays.
    if (archive->FindInt32("_style", &style) == B_OK && style >= B_PLAIN_BORDER &&
        style <= B_NO_BORDER)
        mBorder = static_cast<border_style>(style);
}

BBox::~BBox()
{
    // Runs while mLabel still exists and virtual calls still reach BBox.
    RemoveSelf();
}

BArchivable* BBox::Instantiate(BMessage* archive)
{
    if (!validate_instantiation(archive, "BBox"))
        return nullptr;
    return new BBox(archive);
}

status_t BBox::Archive(BMessage* into, bool deep) const
{
    status_t status = BView::Archive(into, deep);
    if (status != B_OK)
        return status;
    {
        WidgetGuard guard(widget_lock());
        if (mHasLabel)
            into->AddString("_label", mLabel.c_str());
    }
    into->AddInt32("_style", static_cast<int32>(mBorder));
    return B_OK;
}

void BBox::SetLabel(const char* label)
{
    {
        WidgetGuard guard(widget_lock());
        // Null and "" differ: an empty label still counts as one, so it is archived and paint()
        // keeps a line's height for it, though no text is drawn.
        mHasLabel = label != nullptr;
        mLabel = label ? label : "";
    }
    widgets_changed();
}

const char* BBox::Label() const
{
    // Points into mLabel, so it holds only until the next SetLabel().
    return mHasLabel ? mLabel.c_str() : nullptr;
}

void BBox::SetBorder(border_style border)
{
    {
        WidgetGuard guard(widget_lock());
        mBorder = border;
    }
    widgets_changed();
}

void BBox::paint(WidgetPainter& painter, const BRect& frame)
{
    BView::paint(painter, frame);
    float points = FontSize();
    float labelHeight = mHasLabel ? painter.lineHeight(points) : 0;
    BRect border = frame;
    // The top edge runs through the middle of the label: with a line height of 16 it lies 8 below
    // the frame's top.
    border.top += labelHeight / 2;
    if (mBorder == B_FANCY_BORDER) {
        // The light copy, one pixel right and down, goes first so that the dark lines lie over it
        // and the border looks engraved.
        BRect light = border;
        light.OffsetBy(1, 1);
        painter.stroke(light, make_color(255, 255, 255));
        painter.stroke(border, make_color(150, 150, 150));
    } else if (mBorder == B_PLAIN_BORDER) {
        painter.stroke(border, make_color(120, 120, 120));
    }
    if (mHasLabel && !mLabel.empty()) {
        float width = painter.textWidth(mLabel.c_str(), points);
        // Covers the border behind the text with 2 pixels to spare on both sides: a label 40 wide
        // is drawn from 10 to 50 and the strip runs from 8 to 52.
        BRect behind(frame.left + 8, frame.top, frame.left + 12 + width, frame.top + labelHeight);
        painter.fill(behind, make_color(220, 220, 220));
        painter.text(BPoint(frame.left + 10, frame.top), mLabel.c_str(), make_color(0, 0, 0),
                     points, frame);
    }
}
