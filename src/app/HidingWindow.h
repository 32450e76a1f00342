#pragma once

// The application's windows that the player's close only hides (the options, the high
// scores, the key configuration): shutdown tells them to go without asking, since asking
// would only hide them again, or ask about unsaved changes. Runs on the application's loop.

#include "platform/support/SupportDefs.h"

class BLooper;

// Quits the window under its lock; false while it cannot be locked within patience (it may
// be waiting for room in the application's queue). One that cannot be locked at all has
// gone already, and counts as ended.
bool quitHidingWindow(BLooper* window, bigtime_t patience);

// Ends the window, if there is one, and forgets it; false, keeping it, while it is busy.
template <class Window> bool endHidingWindow(Window*& window, bigtime_t patience)
{
    if (window != nullptr && !quitHidingWindow(window, patience))
        return false;
    window = nullptr;
    return true;
}
