#include "ScratchHome.h"

#include <cstdlib>
#include <filesystem>

ScratchHome::ScratchHome()
{
    const std::string config = mDirectory.file(".config");
    const std::string data = mDirectory.file(".local/share");
    std::filesystem::create_directories(config);
    std::filesystem::create_directories(data);
    setenv("HOME", mDirectory.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
}
