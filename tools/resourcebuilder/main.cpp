// The resource builder: builds the program's two stored windows with the platform layer,
// archives them deep, and writes them with the icons, the signature, the version and the
// launch flags as the program's resources, a C++ source file given as the one argument.

#include "ControlPanelLayout.h"
#include "IconArt.h"
#include "KeyConfigLayout.h"
#include "ResourceSourceWriter.h"

#include "platform/app/Message.h"
#include "platform/game/BackEnd.h"
#include "platform/interface/Window.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const char* const kSignature = "application/x-vnd.QuElLoRbS";
const char* const kExecutableType = "application/x-vnd.Be-elfexecutable";

// Version 0.0.0 with no texts: five uint32 numbers, a 64-byte and a 256-byte text.
const size_t kVersionInfoSize = 5 * 4 + 64 + 256;

bool addWindow(ResourceSourceWriter& writer, BWindow* window, int32 id, const char* name)
{
    BMessage archive;
    status_t status = window->Archive(&archive, true);
    window->Lock();
    window->Quit();
    if (status != B_OK) {
        std::fprintf(stderr, "resourcebuilder: cannot archive %s\n", name);
        return false;
    }
    ssize_t size = archive.FlattenedSize();
    if (size <= 0)
        return false;
    std::vector<char> bytes(static_cast<size_t>(size));
    if (archive.Flatten(bytes.data(), size) != B_OK) {
        std::fprintf(stderr, "resourcebuilder: cannot flatten %s\n", name);
        return false;
    }
    writer.add('ARCV', id, name, bytes.data(), bytes.size());
    return true;
}

bool buildResources(ResourceSourceWriter& writer)
{
    writer.add('MIMS', 2, "BEOS:TYPE", kExecutableType, std::strlen(kExecutableType) + 1);
    writer.add('MIMS', 1, "BEOS:APP_SIG", kSignature, std::strlen(kSignature) + 1);
    std::vector<uint8> version(kVersionInfoSize, 0);
    writer.add('APPV', 1, "BEOS:APP_VERSION", version.data(), version.size());
    std::vector<uint8> largeIcon = drawOrbIcon(32);
    writer.add('ICON', 101, "BEOS:L:STD_ICON", largeIcon.data(), largeIcon.size());
    std::vector<uint8> miniIcon = drawOrbIcon(16);
    writer.add('MICN', 101, "BEOS:M:STD_ICON", miniIcon.data(), miniIcon.size());
    if (!addWindow(writer, buildKeyConfigWindow(), 1, "keyConfigWindow"))
        return false;
    if (!addWindow(writer, buildControlPanel(), 0, "zuffControlWindow"))
        return false;
    const uint32 launchFlags = 0;
    writer.add('APPF', 1, "BEOS:APP_FLAGS", &launchFlags, sizeof(launchFlags));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: resourcebuilder <output.cpp>\n");
        return 2;
    }
    // The windows are built as the program builds them, on the display server (SDL's
    // dummy driver at build time), which is let go before the writing.
    start_display_server();
    ResourceSourceWriter writer;
    bool built = buildResources(writer);
    stop_display_server();
    if (!built)
        return 1;
    if (!writer.write(argv[1])) {
        std::fprintf(stderr, "resourcebuilder: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
