#include "app/WidgetWindows.h"

#include "platform/interface/Window.h"

namespace {

const bigtime_t kBringUpPatience = 250000;

} // namespace

void bringUpWindow(BWindow* window)
{
    if (BLooper::LockLooper(window, kBringUpPatience) != B_OK)
        return;
    if (window->IsHidden())
        window->Show();
    window->Activate(true);
    window->Unlock();
}

bool quitWindowUnasked(BWindow* window, bigtime_t patience)
{
    status_t locked = BLooper::LockLooper(window, patience);
    if (locked == B_TIMED_OUT)
        return false;
    if (locked == B_OK)
        window->Quit();
    return true;
}
