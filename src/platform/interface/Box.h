#pragma once

// A labelled frame that groups the views inside it.

#include "platform/interface/View.h"

#include <string>

class BBox : public BView
{
public:
    BBox(BRect frame, const char* name = nullptr,
         uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
         uint32 flags = B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP,
         border_style border = B_FANCY_BORDER);
    explicit BBox(BMessage* archive);
    ~BBox() override;

    static BArchivable* Instantiate(BMessage* archive);
    // The view's fields, then "_label" (when set) and "_style".
    status_t Archive(BMessage* into, bool deep = true) const override;

    void SetLabel(const char* label);
    // Null when the box has no label.
    const char* Label() const;
    void SetBorder(border_style border);
    border_style Border() const { return mBorder; }

protected:
    void paint(WidgetPainter& painter, const BRect& frame) override;

private:
    std::string mLabel;
    bool mHasLabel = false;
    border_style mBorder;
};
