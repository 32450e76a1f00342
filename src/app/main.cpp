#include "app/CommandLine.h"
#include "app/HeadlessReplay.h"
#include "app/zuffApp.h"

#include "platform/game/BackEnd.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Which display was tried, in the words of the environment that names it.
std::string displayNamed()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::string named;
    if (x11 != nullptr && *x11 != '\0')
        named = "'" + std::string(x11) + "'";
    if (wayland != nullptr && *wayland != '\0')
        named +=
            (named.empty() ? "" : " nor ") + std::string("the Wayland display '") + wayland + "'";
    return named.empty() ? ": DISPLAY is not set" : " " + named;
}

} // namespace

int main(int argc, char** argv)
{
    CommandLine line = parseCommandLine(argc, argv);
    lookUpCommandLineHosts(line);
    if (!line.iSError.empty()) {
        std::fprintf(stderr, "quellorbs: %s\nTry 'quellorbs --help' for more information.\n",
                     line.iSError.c_str());
        return 2;
    }
    if (line.iBHelp) {
        std::fputs(commandLineHelp("quellorbs").c_str(), stdout);
        return 0;
    }
    if (line.iBVersion) {
        std::fputs(commandLineVersion("quellorbs").c_str(), stdout);
        return 0;
    }
    if (line.iBHeadless)
        return runHeadlessReplay(line.iSReplay.c_str());

    // Without a screen the game would run unseen for ever; a driver the environment names
    // (SDL_VIDEODRIVER) is taken as it is.
    if (start_display_server() != B_OK) {
        std::fprintf(stderr, "quellorbs: cannot open the display%s\n", displayNamed().c_str());
        return 1;
    }
    start_sound_device();
    zuffApp* app = new zuffApp();
    app->useCommandLine(line);
    app->Run();
    delete app;
    stop_display_server();
    return 0;
}
