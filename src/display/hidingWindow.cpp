#include "display/hidingWindow.h"

#include "display/closeKeys.h"
#include "platform/app/AppDefs.h"
#include "platform/app/Message.h"

void hidingWindow::DispatchMessage(BMessage* message, BHandler* handler)
{
    if (message != nullptr && isCloseKey(*message)) {
        PostMessage(B_QUIT_REQUESTED);
        return;
    }
    BWindow::DispatchMessage(message, handler);
}

bool hidingWindow::QuitRequested()
{
    if (!IsHidden())
        Hide();
    return false;
}
