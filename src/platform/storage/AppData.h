#pragma once

// Where the data the program ships with lies (its sounds, its preset documents): beside the
// executable, as the build tree lays it out, or in share/quellorbs next to the executable's
// bin folder, as an install lays it out.

#include "platform/support/SupportDefs.h"

class BPath;

// Puts the path of the shipped entry called name into path: <folder of executable>/name
// when that exists, else <folder of executable>/../share/quellorbs/name when that exists.
// B_ENTRY_NOT_FOUND (and path unset) when neither does, B_BAD_VALUE for a missing or
// relative executable or an empty name.
status_t find_app_data(const char* executable, const char* name, BPath* path);

// The same for the running program's own executable.
status_t find_app_data(const char* name, BPath* path);
