#include "display/storedWindows.h"

#include "controls/keyConfigWindow.h"
#include "display/Rehydrate.h"
#include "display/zuffControlWindow.h"
#include "platform/app/Application.h"
#include "platform/storage/AppFileInfo.h"
#include "platform/storage/File.h"
#include "resources/programIcon.h"

namespace {

const char* const kAppFileSignature = "application/x-vnd.QuElLoRbS";

// A running executable cannot be opened for writing, but its attributes can be written
// through a read-only descriptor, so it is opened read-only.
status_t openExecutable(BFile& file)
{
    app_info info;
    if (be_app != nullptr && be_app->GetAppInfo(&info) == B_OK &&
        file.SetTo(&info.ref, B_READ_ONLY) == B_OK)
        return B_OK;
    return file.SetTo("/proc/self/exe", B_READ_ONLY);
}

} // namespace

void recordAppFileInfo(BFile& executable)
{
    BAppFileInfo info(&executable);
    info.SetAppFlags(B_SINGLE_LAUNCH);
    info.SetSignature(kAppFileSignature);
}

bool makeStoredWindows(zuffControlWindow*& panel, keyConfigWindow*& keyWindow)
{
    BFile executable;
    openExecutable(executable);
    recordAppFileInfo(executable);
    useProgramIcon(executable);
    if (!Rehydrate(executable, "zuffControlWindow", panel))
        return false;
    panel->Show();
    return Rehydrate(executable, "keyConfigWindow", keyWindow);
}
