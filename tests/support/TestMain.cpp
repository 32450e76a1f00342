// Every test program starts here: HOME, XDG_CONFIG_HOME and XDG_DATA_HOME point into a
// fresh scratch directory, so that no test reads or writes the user's own files.
#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ScratchDirectory home;
    std::string config = home.file(".config");
    std::string data = home.file(".local/share");
    std::filesystem::create_directories(config);
    std::filesystem::create_directories(data);
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    return RUN_ALL_TESTS();
}
