#pragma once

// How the application brings up and ends the widget windows that the player's close only
// hides (the options, the high scores, the key configuration, the Play Together window):
// shutdown tells them to go without asking, since asking would only hide them again, or ask
// about unsaved changes.

#include "platform/support/SupportDefs.h"

class BWindow;

// Shows the window, or brings it forward when it shows already. A window that does not
// answer within a quarter of a second may be waiting for room in the application's queue:
// nothing is done, and the player can ask again.
void bringUpWindow(BWindow* window);
// Shutdown: quits the window without asking it (its own QuitRequested only hides it). False
// while it cannot be locked within patience; true once it has gone, or had gone already.
bool quitWindowUnasked(BWindow* window, bigtime_t patience);

// The same for a window that may not have been made (null), forgotten once it has gone.
template <class Window> bool endHidingWindow(Window*& window, bigtime_t patience)
{
    if (window == nullptr)
        return true;
    if (!quitWindowUnasked(window, patience))
        return false;
    window = nullptr;
    return true;
}
