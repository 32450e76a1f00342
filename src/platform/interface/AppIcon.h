#pragma once

// The program's icon, which every one of its windows shows (in the title bar, the task bar
// and the window switcher), those already open and those opened later.

#include "platform/support/SupportDefs.h"

// rgba: width x height pixels of four bytes (red, green, blue, alpha), rows from the top;
// copied. Ignored without a display or with a size of 0. Safe from any thread.
void set_app_icon(const uint8* rgba, int32 width, int32 height);
