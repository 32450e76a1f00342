#pragma once

// A view of text. Typing reaches it only as key downs through its window (where filters
// apply) and changes the text only when the view is editable.

#include "platform/interface/View.h"

#include <string>

class BTextView : public BView
{
public:
    // textRect: where the text lies, in the view's own coordinates.
    BTextView(BRect frame, const char* name, BRect textRect, uint32 resizingMode,
              uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
    explicit BTextView(BMessage* archive);
    ~BTextView() override;

    static BArchivable* Instantiate(BMessage* archive);
    // The view's fields, then "_text", "_trect", "_editable" and "_selectable".
    status_t Archive(BMessage* into, bool deep = true) const override;

    void SetText(const char* text);
    // Valid until the text changes.
    const char* Text() const { return mText.c_str(); }
    int32 TextLength() const { return static_cast<int32>(mText.size()); }
    // Adds text at the end.
    void Insert(const char* text);
    void MakeEditable(bool editable = true);
    bool IsEditable() const { return mEditable; }
    void MakeSelectable(bool selectable = true);
    bool IsSelectable() const { return mSelectable; }
    void SetTextRect(BRect rect);
    BRect TextRect() const { return mTextRect; }

    // Editable views take printable text, Enter as a line end and Backspace.
    void KeyDown(const char* bytes, int32 numBytes) override;
    void MakeFocus(bool focus = true) override;

protected:
    void paint(WidgetPainter& painter, const BRect& frame) override;

private:
    std::string mText;
    BRect mTextRect;
    bool mEditable = true;
    bool mSelectable = true;
};
