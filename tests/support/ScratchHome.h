#pragma once

#include "ScratchDirectory.h"

#include <string>

// A home of the process's own in a fresh scratch directory: from the constructor on, HOME,
// XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME and XDG_STATE_HOME point into it, so that
// neither the process nor the programs it starts (nor the libraries they load) read or write
// the user's own files.
class ScratchHome
{
public:
    ScratchHome();

    const std::string& path() const { return mDirectory.path(); }

private:
    ScratchDirectory mDirectory;
};
