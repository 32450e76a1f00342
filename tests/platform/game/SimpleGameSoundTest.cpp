#include "DiskAudioOutput.h"
#include "SoundFiles.h"

#include "platform/game/SimpleGameSound.h"
#include "platform/support/EntryRef.h"

#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

entry_ref refFor(const std::string& directory, const std::string& name)
{
    entry_ref ref;
    ref.directory = directory;
    ref.name = name;
    return ref;
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(SimpleGameSound, UnloadableFiles_FailInitCheckAndNeverPlay)
{
    DiskAudioOutput::instance();
    ScratchDirectory scratch;
    std::ifstream real(soundsBesideExecutable() + "/newGame.aiff", std::ios::binary);
    std::string start(4096, '\0');
    real.read(&start[0], start.size());
    // 40 bytes end just after COMM, two bytes into the header of the SSND chunk that starts at 38.
    writeFile(scratch.file("truncated.aiff"), start.substr(0, 40));
    // COMM announces two billion frames where a few thousand follow.
    std::string overlong = start;
    // COMM's frame count is big-endian at bytes 22 to 25, so this reads as 0x7ffffff0, or
    // 2147483632 frames.
    overlong.replace(22, 4, "\x7f\xff\xff\xf0");
    writeFile(scratch.file("overlong.aiff"), overlong);
    writeFile(scratch.file("text.aiff"), "not a sound at all\n");
    writeFile(scratch.file("empty.aiff"), "");
    std::filesystem::create_directory(scratch.file("folder.aiff"));

    const char* names[] = {"missing.aiff", "truncated.aiff", "overlong.aiff",
                           "text.aiff",    "empty.aiff",     "folder.aiff"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        entry_ref ref = refFor(scratch.path(), name);
        BSimpleGameSound sound(&ref);
        EXPECT_NE(sound.InitCheck(), B_OK);
        EXPECT_NE(sound.StartPlaying(), B_OK);
        EXPECT_FALSE(sound.IsPlaying());
    }

    BSimpleGameSound noFile(nullptr);
    EXPECT_NE(noFile.InitCheck(), B_OK);
    EXPECT_NE(noFile.StartPlaying(), B_OK);
}

TEST(SimpleGameSound, Loaded_StartPlaying_SoundsForTheFilesLengthUntilStopped)
{
    DiskAudioOutput& output = DiskAudioOutput::instance();
    entry_ref ref = refFor(soundsBesideExecutable(), "newGame.aiff");
    BSimpleGameSound sound(&ref);
    ASSERT_EQ(sound.InitCheck(), B_OK);

    const int64_t before = output.size();
    ASSERT_EQ(sound.StartPlaying(), B_OK);
    EXPECT_TRUE(sound.IsPlaying());
    const double length = effectSeconds("newGame.aiff");
    // The window runs 0.3 seconds past the expected end, so a sound that went on too long would be
    // measured as such.
    EXPECT_NEAR(soundingSeconds(output.samplesAfter(before, length + 0.3)), length, 0.03);
    EXPECT_FALSE(sound.IsPlaying());

    ASSERT_EQ(sound.StartPlaying(), B_OK);
    EXPECT_EQ(sound.StopPlaying(), B_OK);
    EXPECT_FALSE(sound.IsPlaying());
    // Skips kLagBytes beyond the stop, so that sound still arriving just after it is not counted
    // against the silence.
    const int64_t afterStop = output.size() + DiskAudioOutput::kLagBytes;
    EXPECT_EQ(soundingSeconds(output.samplesAfter(afterStop, 0.3)), 0.0);
}

int peakOf(const std::vector<int16_t>& samples)
{
    int peak = 0;
    for (int16_t sample : samples)
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    return peak;
}

TEST(SimpleGameSound, Gain_HalfPlaysAtHalfTheLevel_NoneSilencesTheCopiesPlaying)
{
    DiskAudioOutput& output = DiskAudioOutput::instance();
    entry_ref ref = refFor(soundsBesideExecutable(), "newGame.aiff");
    BSimpleGameSound sound(&ref);
    ASSERT_EQ(sound.InitCheck(), B_OK);
    const double length = effectSeconds("newGame.aiff");
    auto heardAt = [&](float gain) {
        EXPECT_EQ(sound.SetGain(gain), B_OK);
        const int64_t before = output.size();
        EXPECT_EQ(sound.StartPlaying(), B_OK);
        return output.samplesAfter(before, length + 0.3);
    };
    const int full = peakOf(heardAt(1));
    ASSERT_GT(full, 1000);
    EXPECT_NEAR(peakOf(heardAt(0.5f)), full / 2, full * 0.02);

    ASSERT_EQ(sound.SetGain(1), B_OK);
    ASSERT_EQ(sound.StartPlaying(), B_OK);
    ASSERT_EQ(sound.SetGain(0), B_OK);
    const int64_t afterChange = output.size() + DiskAudioOutput::kLagBytes;
    EXPECT_EQ(soundingSeconds(output.samplesAfter(afterChange, length)), 0.0);

    // Kept within silence and the file's own level; no number changes nothing.
    EXPECT_EQ(sound.SetGain(3), B_OK);
    EXPECT_EQ(sound.Gain(), 1.0f);
    EXPECT_EQ(sound.SetGain(-1), B_OK);
    EXPECT_EQ(sound.Gain(), 0.0f);
    EXPECT_EQ(sound.SetGain(std::nanf("")), B_BAD_VALUE);
    EXPECT_EQ(sound.Gain(), 0.0f);
}

} // namespace
