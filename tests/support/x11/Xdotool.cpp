/*
 * Runs xdotool through the shell with its output discarded, so the exit status alone tells how it
 * went.
 */
#include "x11/Xdotool.h"

#include <cstdlib>

bool runXdotool(const std::string& display, const std::string& arguments)
{
    std::string command = "xdotool " + arguments + " >/dev/null 2>&1";
    if (!display.empty())
        command = "DISPLAY=" + display + " " + command;
    return std::system(command.c_str()) == 0;
}
