/*
 * Hands the icon's pixels to the display link installed at that moment.
 */
#include "platform/interface/AppIcon.h"

#include "platform/interface/DisplayLink.h"

void set_app_icon(const uint8* rgba, int32 width, int32 height)
{
    display_link().setWindowIcon(rgba, width, height);
}
