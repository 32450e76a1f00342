#pragma once

// A row of menus along the top of a window; the window sends its Command-key shortcuts to
// the first menu bar among its views.

#include "platform/interface/Menu.h"

class BMenuBar : public BMenu
{
public:
    BMenuBar(BRect frame, const char* name,
             uint32 resizingMode = B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
             menu_layout layout = B_ITEMS_IN_ROW, bool resizeToFit = true);
    explicit BMenuBar(BMessage* archive);
    ~BMenuBar() override;

    static BArchivable* Instantiate(BMessage* archive);
    // The menu's fields, then "_rsize_to_fit".
    status_t Archive(BMessage* into, bool deep = true) const override;

protected:
    void paint(WidgetPainter& painter, const BRect& frame) override;

private:
    bool mResizeToFit;
};
