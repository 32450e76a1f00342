/*
 * Shares one recursive lock across the process and forwards redraw requests to the display server.
 */
#include "platform/display/WidgetLock.h"

#include "platform/display/DisplayServer.h"

std::recursive_mutex& widget_lock()
{
    static std::recursive_mutex lock;
    return lock;
}

void widgets_changed()
{
    DisplayServer::redrawIfRunning();
}
