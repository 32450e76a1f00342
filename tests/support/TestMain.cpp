// Every test program starts here: HOME and XDG_CONFIG_HOME point at a fresh scratch
// directory, so that no test reads or writes the user's own files.
#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ScratchDirectory home;
    std::string config = home.file(".config");
    std::filesystem::create_directories(config);
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    return RUN_ALL_TESTS();
}
