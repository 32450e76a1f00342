// Test programs that play sounds link this: the back end's sound device is installed
// before the first test, as the program installs it at start.
#include "platform/game/BackEnd.h"

#include <gtest/gtest.h>

namespace {

class SoundDeviceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { start_sound_device(); }
};

::testing::Environment* const sSoundDevice =
    ::testing::AddGlobalTestEnvironment(new SoundDeviceEnvironment);

} // namespace
