#pragma once

// What a widget may draw and ask for while the display server builds a frame of its window.
// Positions are in window coordinates. Clicks are not acted on here: the painter collects
// them, and the display server posts them to the window, whose thread handles them.

#include "platform/InterfaceDefs.h"
#include "platform/Rect.h"

#include <vector>

class BMenuItem;
class BView;

class WidgetPainter
{
public:
    explicit WidgetPainter(const BView* focus) : mFocus(focus) {}

    void fill(const BRect& rect, rgb_color color);
    void stroke(const BRect& rect, rgb_color color, float thickness = 1);
    // Text from its top-left corner, clipped to clip; wrapped at wrapWidth when positive.
    void text(BPoint leftTop, const char* text, rgb_color color, float points, const BRect& clip,
              float wrapWidth = 0);
    float textWidth(const char* text, float points) const;
    float lineHeight(float points) const;

    // A push button; true when it was clicked in this frame.
    bool button(const void* id, const BRect& rect, const char* label, float points, bool enabled);
    // An invisible area; true when it was clicked in this frame.
    bool clickArea(const void* id, const BRect& rect);

    // A row of menus; each beginMenu that answers true is followed by its items and
    // endMenu. menuItem answers true when the item was chosen.
    bool beginMenuBar(const void* id, const BRect& rect);
    void endMenuBar();
    bool beginMenu(const char* label, bool enabled);
    void endMenu();
    bool menuItem(const char* label, const char* shortcut, bool enabled, bool marked);
    void menuSeparator();

    bool isFocus(const BView* view) const { return view == mFocus; }

    // Requests for the window's thread.
    void requestFocus(BView* view) { mFocusRequests.push_back(view); }
    void requestInvoke(BView* control) { mInvokeRequests.push_back(control); }
    void requestMenuInvoke(BMenuItem* item) { mMenuRequests.push_back(item); }

    const std::vector<BView*>& focusRequests() const { return mFocusRequests; }
    const std::vector<BView*>& invokeRequests() const { return mInvokeRequests; }
    const std::vector<BMenuItem*>& menuRequests() const { return mMenuRequests; }

private:
    const BView* mFocus;
    std::vector<BView*> mFocusRequests;
    std::vector<BView*> mInvokeRequests;
    std::vector<BMenuItem*> mMenuRequests;
};
