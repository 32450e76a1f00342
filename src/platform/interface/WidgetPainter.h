#pragma once

// What a widget may draw and ask for while the display server builds a frame of its window.
// Positions are in window coordinates. Clicks are not acted on here: the painter collects
// them, and the display server posts them to the window, whose thread handles them. The
// drawing itself is the back end's: it hands each window's views a painter of its own kind.

#include "platform/interface/InterfaceDefs.h"
#include "platform/support/Rect.h"

#include <string>
#include <vector>

class BMenuItem;
class BView;

class WidgetPainter
{
protected:
    explicit WidgetPainter(const BView* focus) : mFocus(focus) {}

public:
    virtual ~WidgetPainter() = default;

    virtual void fill(const BRect& rect, rgb_color color) = 0;
    virtual void stroke(const BRect& rect, rgb_color color, float thickness = 1) = 0;
    // A disc of that centre and radius, in pixels.
    virtual void fillCircle(BPoint centre, float radius, rgb_color color) = 0;
    // A convex polygon through the corners, in order (either way round).
    virtual void fillPolygon(const std::vector<BPoint>& corners, rgb_color color) = 0;
    // Text from its top-left corner, clipped to clip; wrapped at wrapWidth when positive.
    virtual void text(BPoint leftTop, const char* text, rgb_color color, float points,
                      const BRect& clip, float wrapWidth = 0) = 0;
    virtual float textWidth(const char* text, float points) const = 0;
    virtual float lineHeight(float points) const = 0;

    // A push button; true when it was clicked in this frame.
    virtual bool button(const void* id, const BRect& rect, const char* label, float points,
                        bool enabled) = 0;
    // An invisible area; true when it was clicked in this frame.
    virtual bool clickArea(const void* id, const BRect& rect) = 0;
    // A check box, ticked or not, with its label to the right, in rect; true when it was
    // clicked in this frame.
    virtual bool checkBox(const void* id, const BRect& rect, const char* label, bool checked,
                          float points, bool enabled) = 0;

    // What the mouse did to a slider in this frame: took its knob (pressed), moved it to
    // value (moved), let it go (released).
    struct SliderInput
    {
        bool pressed = false;
        bool moved = false;
        bool released = false;
        int32 value = 0;
    };
    // A horizontal bar over rect with a knob at value, between minValue and maxValue.
    virtual SliderInput slider(const void* id, const BRect& rect, int32 value, int32 minValue,
                               int32 maxValue, bool enabled) = 0;

    // What a click on a list did in this frame: the row clicked (-1 for none), and
    // whether it was the second click of a double click.
    struct ListClick
    {
        int32 row = -1;
        bool twice = false;
    };
    // A framed, scrolling list of rows of text with one row (or none, -1) selected;
    // scrollToSelected brings that row into sight.
    virtual ListClick list(const void* id, const BRect& rect, const std::vector<std::string>& rows,
                           int32 selected, bool scrollToSelected, float points) = 0;

    // A row of menus; each beginMenu that answers true is followed by its items and
    // endMenu. menuItem answers true when the item was chosen.
    virtual bool beginMenuBar(const void* id, const BRect& rect) = 0;
    virtual void endMenuBar() = 0;
    virtual bool beginMenu(const char* label, bool enabled) = 0;
    virtual void endMenu() = 0;
    virtual bool menuItem(const char* label, const char* shortcut, bool enabled, bool marked) = 0;
    virtual void menuSeparator() = 0;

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
