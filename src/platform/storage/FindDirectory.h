#pragma once

// Where the program's files live, as the desktop's conventions put them.

#include "platform/support/SupportDefs.h"

class BPath;

enum directory_which
{
    // The folder of the settings file: $XDG_CONFIG_HOME, else ~/.config.
    B_USER_SETTINGS_DIRECTORY,
    // The folder of the player's documents for this program: $XDG_DATA_HOME/quellorbs,
    // else ~/.local/share/quellorbs.
    B_USER_DATA_DIRECTORY,
};

// Puts the folder into path; with create, makes it (and its parents) when missing. An
// error when no home is known or the folder cannot be made.
status_t find_directory(directory_which which, BPath* path, bool create = false);
