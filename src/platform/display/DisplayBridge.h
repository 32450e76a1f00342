#pragma once

// The display server's door into a window's private side: drawing its views and keeping
// the window's idea of its frame and activation in step with the screen.

#include "platform/interface/Window.h"

class WidgetPainter;

class DisplayBridge
{
public:
    // On the display thread, with the widget lock held.
    static void paint(BWindow* window, WidgetPainter& painter) { window->paintViews(painter); }
    static bool hasGLView(BWindow* window) { return window->hasGLView(); }
    // The window's cached state, which has a small lock of its own.
    static void setActive(BWindow* window, bool active) { window->setActiveFromDisplay(active); }
    static void setFrame(BWindow* window, BRect frame, int32 drawableWidth, int32 drawableHeight)
    {
        window->setFrameFromDisplay(frame, drawableWidth, drawableHeight);
    }
    static void setDrawable(BWindow* window, int32 drawableWidth, int32 drawableHeight)
    {
        window->setDrawableFromDisplay(drawableWidth, drawableHeight);
    }
};
