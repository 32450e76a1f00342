/*
 * Checks the effect files beside the test program, one by one and then against each other. For
 * each entry of effectFiles(), one test decodes the file with readAiff and measures its format,
 * length, level and ends, while another loads it through BSimpleGameSound. The last test gathers
 * the lengths of them all and looks at the gaps between them.
 */
#include "AiffReader.h"
#include "DiskAudioOutput.h"
#include "TestSounds.h"

#include "platform/game/SimpleGameSound.h"
#include "platform/support/EntryRef.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

class SynthesisedSound : public ::testing::TestWithParam<EffectFile>
{
};

// The caller compares with EXPECT_LT, so the limit itself is already too long: an engine sound of
// exactly 0.5 seconds fails.
double longestSecondsFor(gameSound which)
{
    switch (which) {
    case gsShipExplosion:
        return 4.0;
    case gsShipEngine:
        return 0.5; // thrust restarts it twice a second
    default:
        return 2.0;
    }
}

TEST_P(SynthesisedSound, FileBesideProgram_IsShortAudibleUnclippedMonoAiff)
{
    const EffectFile& effect = GetParam();
    AiffSound sound;
    std::string why;
    // A failed read ends the test here, so the sample checks below never run on a sound that was
    // not filled.
    ASSERT_TRUE(readAiff(soundsBesideExecutable() + "/" + effect.fileName, sound, why)) << why;

    EXPECT_EQ(sound.channels, 1);
    EXPECT_TRUE(sound.sampleRate == 22050 || sound.sampleRate == 44100) << sound.sampleRate;
    EXPECT_GT(sound.seconds(), 0.1);
    EXPECT_LT(sound.seconds(), longestSecondsFor(effect.which));

    int peak = 0;
    double energy = 0;
    for (int16_t sample : sound.samples) {
        // A sample of -32768 counts as 32768, so full scale in either direction fails the clipping
        // limit.
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
        // Summed as double because three squares near full scale already exceed a 32-bit int.
        energy += static_cast<double>(sample) * sample;
    }
    const double rms = std::sqrt(energy / sound.samples.size());
    EXPECT_LT(peak, 32767) << "clipped";
    EXPECT_GT(peak, 16000) << "too quiet";
    EXPECT_GT(rms, 1500) << "mostly silence";
    // Faded ends, so starting and stopping do not click.
    EXPECT_LT(std::abs(sound.samples.front()), 100);
    EXPECT_LT(std::abs(sound.samples.back()), 100);
}

TEST_P(SynthesisedSound, FileBesideProgram_LoadsIntoAGameSound)
{
    DiskAudioOutput::instance();
    entry_ref ref;
    ref.directory = soundsBesideExecutable();
    ref.name = GetParam().fileName;
    BSimpleGameSound sound(&ref);
    EXPECT_EQ(sound.InitCheck(), B_OK);
}

std::string effectName(const ::testing::TestParamInfo<EffectFile>& info)
{
    // GoogleTest allows no dot in a parameter name, so "newGame.aiff" becomes "newGame".
    std::string name = info.param.fileName;
    return name.substr(0, name.find('.'));
}

INSTANTIATE_TEST_SUITE_P(Effects, SynthesisedSound, ::testing::ValuesIn(effectFiles()), effectName);

TEST(SynthesisedSounds, Lengths_DifferEnoughToTellTheEffectsApartByEar)
{
    // The player's tests recognise which file played by the length of what was heard.
    std::vector<double> lengths;
    for (const EffectFile& effect : effectFiles()) {
        AiffSound sound;
        std::string why;
        ASSERT_TRUE(readAiff(soundsBesideExecutable() + "/" + effect.fileName, sound, why));
        lengths.push_back(sound.seconds());
    }
    // Once sorted, the smallest gap lies between neighbours, so comparing those covers every pair.
    std::sort(lengths.begin(), lengths.end());
    for (size_t i = 1; i < lengths.size(); ++i)
        EXPECT_GT(lengths[i] - lengths[i - 1], 0.05);
}

} // namespace
