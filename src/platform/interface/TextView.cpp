/*
 * Keeps a string that setters and key downs change on the window's thread and that paint() draws
 * on the display server's thread. Changes are therefore made under the widget lock, and a redraw
 * is asked for once the lock is released. Typing works on a copy of the text and ends in
 * SetText(), so it takes the same path as a change made by the program. A click becomes a focus
 * request, after which the window sends its keys here.
 */
#include "platform/interface/TextView.h"

#include "platform/app/Message.h"
#include "platform/interface/WidgetLock.h"
#include "platform/interface/WidgetPainter.h"

static ArchivableRegistration sTextViewRegistration("BTextView", BTextView::Instantiate);

BTextView::BTextView(BRect frame, const char* name, BRect textRect, uint32 resizingMode,
                     uint32 flags)
    : BView(frame, name, resizingMode, flags), mTextRect(textRect)
{
}

BTextView::BTextView(BMessage* archive) : BView(archive)
{
    if (archive == nullptr)
        return;
    const char* text = nullptr;
    if (archive->FindString("_text", &text) == B_OK && text != nullptr)
        mText = text;
    archive->FindRect("_trect", &mTextRect);
    archive->FindBool("_editable", &mEditable);
    archive->FindBool("_selectable", &mSelectable);
}

BTextView::~BTextView()
{
    // Detaches here, before the text is destroyed, so the display server cannot paint a view whose
    // members are gone.
    RemoveSelf();
}

BArchivable* BTextView::Instantiate(BMessage* archive)
{
    if (!validate_instantiation(archive, "BTextView"))
        return nullptr;
    return new BTextView(archive);
}

status_t BTextView::Archive(BMessage* into, bool deep) const
{
    status_t status = BView::Archive(into, deep);
    if (status != B_OK)
        return status;
    into->AddString("_text", mText.c_str());
    into->AddRect("_trect", mTextRect);
    into->AddBool("_editable", mEditable);
    into->AddBool("_selectable", mSelectable);
    return B_OK;
}

void BTextView::SetText(const char* text)
{
    {
        WidgetGuard guard(widget_lock());
        mText = text ? text : "";
    }
    widgets_changed();
}

void BTextView::Insert(const char* text)
{
    if (text == nullptr)
        return;
    {
        WidgetGuard guard(widget_lock());
        mText += text;
    }
    widgets_changed();
}

void BTextView::MakeEditable(bool editable)
{
    {
        WidgetGuard guard(widget_lock());
        mEditable = editable;
    }
    widgets_changed();
}

void BTextView::MakeSelectable(bool selectable)
{
    {
        WidgetGuard guard(widget_lock());
        mSelectable = selectable;
    }
    widgets_changed();
}

void BTextView::SetTextRect(BRect rect)
{
    {
        WidgetGuard guard(widget_lock());
        mTextRect = rect;
    }
    widgets_changed();
}

void BTextView::KeyDown(const char* bytes, int32 numBytes)
{
    if (!mEditable || bytes == nullptr || numBytes <= 0)
        return;
    std::string text;
    {
        WidgetGuard guard(widget_lock());
        text = mText;
    }
    // Unsigned, so that the first byte of a multi-byte character, such as 0xc3, passes the test
    // for 0x20 and above; as a signed char it would be negative and be dropped.
    unsigned char first = static_cast<unsigned char>(bytes[0]);
    if (first == B_BACKSPACE) {
        // Removes the last character, with all the bytes of its UTF-8 form.
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xc0) == 0x80)
            text.pop_back();
        // The loop took the continuation bytes; this takes the lead byte or a plain ASCII
        // character. For "é", the bytes c3 a9, the loop drops a9 and this drops c3. Empty text
        // stays empty.
        if (!text.empty())
            text.pop_back();
    } else if (first == B_ENTER) {
        text += '\n';
    } else if (first >= 0x20 && first != B_DELETE) {
        text.append(bytes, static_cast<size_t>(numBytes));
    } else {
        // Other control bytes, and B_DELETE, leave the text as it is and cause no redraw.
        return;
    }
    SetText(text.c_str());
}

void BTextView::MakeFocus(bool focus)
{
    BView::MakeFocus(focus);
}

void BTextView::paint(WidgetPainter& painter, const BRect& frame)
{
    BView::paint(painter, frame);
    if (mEditable) {
        painter.fill(frame, make_color(255, 255, 255));
        painter.stroke(frame,
                       painter.isFocus(this) ? make_color(0, 0, 229) : make_color(152, 152, 152));
    }
    // An invalid rectangle stands for the default, a small margin inside the frame: a view 100
    // wide gets text from 2 to 98, which wraps at 96 + 1 = 97.
    BRect textRect = mTextRect;
    if (!textRect.IsValid())
        textRect = BRect(2, 1, frame.Width() - 2, frame.Height() - 1);
    textRect.OffsetBy(frame.left, frame.top);
    painter.text(textRect.LeftTop(), mText.c_str(), make_color(0, 0, 0), FontSize(), frame,
                 textRect.Width() + 1);
    // A view that is selectable but not editable can take the focus too, though KeyDown() then
    // ignores what is typed.
    if (mEditable || mSelectable) {
        if (painter.clickArea(this, frame))
            painter.requestFocus(this);
    }
}
