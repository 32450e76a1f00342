// The program's identity and the two windows stored among its resources.

#include "app/zuffApp.h"

#include "display/storedWindows.h"
#include "platform/app/AppDefs.h"

void zuffApp::doAppFileStuff()
{
    // Records the signature and launch flags, then makes the control panel (shown) and the
    // key configuration window (hidden). Start-up goes on without them; the quit request
    // ends the program once its loop runs.
    if (!makeStoredWindows(iControlWindow, iKeyConfigWindow))
        PostMessage(B_QUIT_REQUESTED);
}
