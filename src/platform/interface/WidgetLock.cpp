/*
 * Holds the one lock for widget state and passes on redraw requests.
 */
#include "platform/interface/WidgetLock.h"

#include "platform/interface/DisplayLink.h"

std::recursive_mutex& widget_lock()
{
    // Recursive because painting runs with it held and calls getters such as FontSize() that lock
    // again.
    static std::recursive_mutex lock;
    return lock;
}

void widgets_changed()
{
    display_link().requestRedraw();
}
