/*
 * Turns the command line into an exit status: 2 for a bad argument, 0 after printing help or after
 * a game session run between starting and stopping the display server.
 */
#include "app/CommandLine.h"
#include "app/zuffApp.h"

#include "platform/game/BackEnd.h"

#include <cstdio>

int main(int argc, char** argv)
{
    CommandLine line = parseCommandLine(argc, argv);
    if (!line.iSError.empty()) {
        std::fprintf(stderr, "quellorbs: %s\nTry 'quellorbs --help' for more information.\n",
                     line.iSError.c_str());
        return 2;
    }
    if (line.iBHelp) {
        std::fputs(commandLineHelp("quellorbs").c_str(), stdout);
        return 0;
    }

    start_display_server();
    start_sound_device();
    zuffApp* app = new zuffApp();
    app->useCommandLine(line);
    app->Run();
    // Deleted while the display server is still running.
    delete app;
    stop_display_server();
    return 0;
}
