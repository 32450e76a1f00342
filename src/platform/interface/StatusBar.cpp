/*
 * Draws a progress bar under a line of text and keeps the value, maximum, texts and colour behind
 * it. Update() adds to the value through SetTo(), which holds it between 0 and the maximum. The
 * setters change the fields under widget_lock() and call widgets_changed() once it is released;
 * paint() reads the same fields without taking the lock itself.
 */
#include "platform/interface/StatusBar.h"

#include "platform/app/Message.h"
#include "platform/interface/WidgetLock.h"
#include "platform/interface/WidgetPainter.h"

#include <algorithm>

static ArchivableRegistration sStatusBarRegistration("BStatusBar", BStatusBar::Instantiate);

BStatusBar::BStatusBar(BRect frame, const char* name, const char* label, const char* trailingLabel)
    : BView(frame, name, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW), mLabel(label ? label : ""),
      mTrailingLabel(trailingLabel ? trailingLabel : "")
{
}

BStatusBar::BStatusBar(BMessage* archive) : BView(archive)
{
    if (archive == nullptr)
        return;
    archive->FindString("_label", &mLabel);
    archive->FindString("_tlabel", &mTrailingLabel);
    archive->FindString("_text", &mText);
    archive->FindString("_ttext", &mTrailingText);
    archive->FindFloat("_val", &mValue);
    archive->FindFloat("_max", &mMax);
    archive->FindFloat("_high", &mBarHeight);
    int32 color = 0;
    // Unpacked only when found, so an archive without a colour keeps the default mBarColor.
    if (archive->FindInt32("_bcolor", &color) == B_OK)
        mBarColor = unpack_color(color);
}

BStatusBar::~BStatusBar()
{
    RemoveSelf();
}

BArchivable* BStatusBar::Instantiate(BMessage* archive)
{
    if (!validate_instantiation(archive, "BStatusBar"))
        return nullptr;
    return new BStatusBar(archive);
}

status_t BStatusBar::Archive(BMessage* into, bool deep) const
{
    status_t status = BView::Archive(into, deep);
    if (status != B_OK)
        return status;
    WidgetGuard guard(widget_lock());
    into->AddString("_label", mLabel.c_str());
    into->AddString("_tlabel", mTrailingLabel.c_str());
    into->AddString("_text", mText.c_str());
    into->AddString("_ttext", mTrailingText.c_str());
    into->AddFloat("_val", mValue);
    into->AddFloat("_max", mMax);
    into->AddFloat("_high", mBarHeight);
    into->AddInt32("_bcolor", pack_color(mBarColor));
    return B_OK;
}

void BStatusBar::Update(float delta, const char* text, const char* trailingText)
{
    SetTo(CurrentValue() + delta, text, trailingText);
}

void BStatusBar::SetTo(float value, const char* text, const char* trailingText)
{
    {
        WidgetGuard guard(widget_lock());
        // With a maximum of 100, a value of 120 becomes 100 and -5 becomes 0.
        mValue = std::min(std::max(value, 0.0f), mMax);
        // Null leaves the text as it was, whereas in SetText() null empties it.
        if (text != nullptr)
            mText = text;
        if (trailingText != nullptr)
            mTrailingText = trailingText;
    }
    widgets_changed();
}

void BStatusBar::Reset(const char* label, const char* trailingLabel)
{
    {
        WidgetGuard guard(widget_lock());
        mLabel = label ? label : "";
        mTrailingLabel = trailingLabel ? trailingLabel : "";
        mText.clear();
        mTrailingText.clear();
        mValue = 0;
        // The maximum goes back to 100 too, so a caller with another range sets it again after
        // Reset(). Colour and bar height stay as they are.
        mMax = 100;
    }
    widgets_changed();
}

float BStatusBar::CurrentValue() const
{
    WidgetGuard guard(widget_lock());
    return mValue;
}

void BStatusBar::SetMaxValue(float max)
{
    {
        WidgetGuard guard(widget_lock());
        mMax = max;
        // Lowering the maximum pulls the value down with it: 80 with a new maximum of 50 becomes
        // 50. Raising it leaves the value alone, so the filled share shrinks.
        mValue = std::min(mValue, mMax);
    }
    widgets_changed();
}

float BStatusBar::MaxValue() const
{
    WidgetGuard guard(widget_lock());
    return mMax;
}

void BStatusBar::SetBarColor(rgb_color color)
{
    {
        WidgetGuard guard(widget_lock());
        mBarColor = color;
    }
    widgets_changed();
}

rgb_color BStatusBar::BarColor() const
{
    WidgetGuard guard(widget_lock());
    return mBarColor;
}

void BStatusBar::SetBarHeight(float height)
{
    {
        WidgetGuard guard(widget_lock());
        mBarHeight = height;
    }
    widgets_changed();
}

float BStatusBar::BarHeight() const
{
    WidgetGuard guard(widget_lock());
    return mBarHeight;
}

void BStatusBar::SetText(const char* text)
{
    {
        WidgetGuard guard(widget_lock());
        mText = text ? text : "";
    }
    widgets_changed();
}

void BStatusBar::SetTrailingText(const char* text)
{
    {
        WidgetGuard guard(widget_lock());
        mTrailingText = text ? text : "";
    }
    widgets_changed();
}

void BStatusBar::paint(WidgetPainter& painter, const BRect& frame)
{
    BView::paint(painter, frame);
    float points = FontSize();
    rgb_color black = make_color(0, 0, 0);
    // The parts are joined with nothing between them, so spacing has to be in the strings. On the
    // right the order is reversed, text before label.
    std::string leading = mLabel + mText;
    std::string trailing = mTrailingText + mTrailingLabel;
    painter.text(frame.LeftTop(), leading.c_str(), black, points, frame);
    if (!trailing.empty()) {
        float width = painter.textWidth(trailing.c_str(), points);
        painter.text(BPoint(frame.right - width, frame.top), trailing.c_str(), black, points,
                     frame);
    }
    float top = frame.top + painter.lineHeight(points) + 2;
    // Edges are inclusive, hence the - 1: a top of 20 and a height of 16 end at 35, or at the
    // frame's bottom if that comes first.
    BRect bar(frame.left, top, frame.right, std::min(frame.bottom, top + mBarHeight - 1));
    painter.fill(bar, make_color(240, 240, 240));
    // A maximum of 0 would divide by zero below, and a value of 0 has nothing to fill.
    if (mMax > 0 && mValue > 0) {
        BRect filled = bar;
        // For a bar from 0 to 199, Width() + 1 is 200; a value of 25 out of 100 fills 50 of that,
        // so the right edge is 49.
        filled.right = bar.left + (bar.Width() + 1) * (mValue / mMax) - 1;
        painter.fill(filled, mBarColor);
    }
    // Stroked last so that the outline stays on top of the fill.
    painter.stroke(bar, make_color(150, 150, 150));
}
