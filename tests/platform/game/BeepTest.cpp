/*
 * Checks that the cue is a short burst of sound each time while a device is installed, and an
 * error while none is.
 */
#include "DiskAudioOutput.h"

#include "platform/game/Beep.h"
#include "platform/game/GameSoundDevice.h"

#include <gtest/gtest.h>

namespace {

TEST(Beep, WithADevice_SoundsAShortCueEachTime)
{
    DiskAudioOutput& output = DiskAudioOutput::instance();
    for (int time = 0; time < 2; time++) {
        SCOPED_TRACE(time);
        const int64_t before = output.size();
        ASSERT_EQ(B_OK, beep());
        double sounding = soundingSeconds(output.samplesAfter(before, 0.5));
        EXPECT_GT(sounding, 0.02);
        EXPECT_LT(sounding, 0.1);
    }
}

TEST(Beep, NoDevice_IsAnError)
{
    GameSoundDevice* device = game_sound_device();
    install_game_sound_device(nullptr);
    EXPECT_EQ(B_ERROR, beep());
    // The installed device outlives this test, so the old one goes back for the tests that follow.
    install_game_sound_device(device);
}

} // namespace
