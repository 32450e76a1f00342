#include "app/HidingWindow.h"

#include "platform/app/Looper.h"

bool quitHidingWindow(BLooper* window, bigtime_t patience)
{
    status_t locked = BLooper::LockLooper(window, patience);
    if (locked == B_TIMED_OUT)
        return false;
    if (locked == B_OK)
        window->Quit();
    return true;
}
