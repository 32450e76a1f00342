#include "ScratchHome.h"

#include <cstdlib>
#include <filesystem>

ScratchHome::ScratchHome()
{
    const std::string config = mDirectory.file(".config");
    const std::string data = mDirectory.file(".local/share");
    const std::string cache = mDirectory.file(".cache");
    const std::string state = mDirectory.file(".local/state");
    for (const std::string& folder : {config, data, cache, state})
        std::filesystem::create_directories(folder);
    setenv("HOME", mDirectory.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    // The GL driver keeps its shader cache there, found through the password file when
    // this is unset rather than through HOME.
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    setenv("XDG_STATE_HOME", state.c_str(), 1);
}
