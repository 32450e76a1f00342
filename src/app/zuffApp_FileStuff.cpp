// The program's identity and the two windows stored among its resources.

#include "app/zuffApp.h"

#include "controls/keyConfigWindow.h"
#include "display/Rehydrate.h"
#include "display/zuffControlWindow.h"
#include "platform/AppFileInfo.h"
#include "platform/File.h"
#include "platform/MessageCodes.h"

namespace {

const char* const kFileSignature = "application/x-vnd.QuElLoRbS";
const uint32 kSingleLaunch = 0;
char kControlWindowResource[] = "zuffControlWindow";
char kKeyConfigWindowResource[] = "keyConfigWindow";

} // namespace

void zuffApp::doAppFileStuff()
{
    app_info info;
    GetAppInfo(&info);
    {
        // Failures here only mean the executable cannot carry its signature.
        BFile executable(&info.ref, B_READ_WRITE);
        BAppFileInfo fileInfo(&executable);
        fileInfo.SetAppFlags(kSingleLaunch);
        fileInfo.SetSignature(kFileSignature);
    }

    BFile resources(&info.ref, B_READ_ONLY);
    if (!Rehydrate(resources, kControlWindowResource, iControlWindow)) {
        PostMessage(B_QUIT_REQUESTED);
        return;
    }
    iControlWindow->Show();
    if (!Rehydrate(resources, kKeyConfigWindowResource, iKeyConfigWindow))
        PostMessage(B_QUIT_REQUESTED);
}
