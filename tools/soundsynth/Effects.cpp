/*
 * Computes the game's sound effects sample by sample from oscillators, filtered noise and decay
 * curves. Each make function sizes its buffer with sampleCount, fills it in a loop and passes it
 * through finished, which sets the final loudness and the fades. Levels inside a loop therefore
 * matter only relative to one another and may exceed 1. Generators are local and seeds are fixed,
 * so a repeated call gives the same samples. soundEffects pairs the functions with their file
 * names for the caller to run.
 */
#include "Effects.h"

#include "SynthTools.h"

#include <cmath>

namespace {

constexpr float kPeak = 0.8f; // about 2 dB below full scale: loud, never clipped
// Both fades are in seconds; 0.004 is 88 samples.
constexpr double kFadeIn = 0.004;
constexpr double kFadeOut = 0.03;

// Takes its own copy of the samples, because finish changes them in place.
std::vector<float> finished(std::vector<float> samples)
{
    finish(samples, kPeak, kFadeIn, kFadeOut);
    return samples;
}

// Slow random loudness changes: noise smoothed far below the audible range.
class Flutter
{
public:
    Flutter(uint32_t seed, double rate) : mNoise(seed), mRate(rate) {}
    // Call once per sample, since the filter's state is what makes the change slow. So low a
    // cutoff removes nearly all of the noise, hence the boost by 4 before it; the result wavers
    // around 1.
    double next() { return 1.0 + 0.6 * mFilter.lowPass(4.0f * mNoise.next(), mRate, 0.7); }

private:
    NoiseSource mNoise;
    Filter mFilter;
    double mRate;
};

} // namespace

// The table is built on the first call and lives until the program ends, so the reference stays
// valid.
const std::vector<SoundEffect>& soundEffects()
{
    static const std::vector<SoundEffect> effects = {
        {"fireProjectile.aiff", makeFireProjectile},
        {"rockExplosion.aiff", makeRockExplosion},
        {"shipImpact.aiff", makeShipImpact},
        {"shipExplosion.aiff", makeShipExplosion},
        {"newGame.aiff", makeNewGame},
        {"shipEngine.aiff", makeShipEngine},
        {"shieldPowerUp.aiff", makeShieldPowerUp},
    };
    return effects;
}

std::vector<float> makeFireProjectile()
{
    const int count = sampleCount(0.28);
    std::vector<float> samples(count);
    Oscillator body, edge;
    for (int i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / count;
        // The power below 1 puts most of the fall at the start: a tenth of the way through, the
        // pitch is already down to about 1370 Hz.
        double frequency = glide(2400.0, 260.0, std::pow(t, 0.6));
        double tone = 0.65 * body.softSquare(frequency, 2.5) + 0.35 * edge.sine(frequency * 1.5);
        // Here t is a fraction of the whole length, so the decay ends near 0.011 whatever the
        // duration.
        samples[i] = static_cast<float>(tone * std::exp(-4.5 * t));
    }
    return finished(samples);
}

std::vector<float> makeRockExplosion()
{
    const double seconds = 1.1;
    const int count = sampleCount(seconds);
    std::vector<float> samples(count);
    NoiseSource noise(0x5eed0001);
    Filter crackle, rumble;
    // A seed of its own keeps the loudness changes from following the noise they act on.
    Flutter flutter(0x5eed0002, 18.0);
    Oscillator deep;
    for (int i = 0; i < count; ++i) {
        double time = static_cast<double>(i) / kSampleRate;
        double t = time / seconds;
        float white = noise.next();
        // Crackle and rumble filter the same noise value, so noise.next() is called just once per
        // sample.
        double bright = crackle.lowPass(white, glide(4500.0, 160.0, std::pow(t, 0.5)), 0.9);
        double low = rumble.lowPass(white, 110.0, 1.2) * 3.0;
        double tone = 0.5 * deep.sine(glide(60.0, 32.0, t));
        // Rises to 63 percent in 4 ms, which softens the start without dulling the burst.
        double attack = 1.0 - std::exp(-time * 250.0);
        // The bright part dies faster than the low one: after a second they are at about 2 and 7
        // percent, so the tail is mostly rumble.
        double body = (bright * std::exp(-time * 4.0) + (low + tone) * std::exp(-time * 2.6));
        samples[i] = static_cast<float>(attack * body * flutter.next());
    }
    return finished(samples);
}

std::vector<float> makeShipImpact()
{
    const double seconds = 0.36;
    const int count = sampleCount(seconds);
    std::vector<float> samples(count);
    NoiseSource noise(0x5eed0003);
    Filter crunch;
    Oscillator thud, clank;
    for (int i = 0; i < count; ++i) {
        double time = static_cast<double>(i) / kSampleRate;
        double attack = 1.0 - std::exp(-time * 600.0);
        double low =
            thud.sine(glide(150.0, 42.0, std::sqrt(time / seconds))) * std::exp(-time * 11.0);
        // The crunch fades first. After 0.1 s it is down to 4 percent, the clank to 14 and the
        // thud to 33, which leaves the thud to end the sound.
        double grit = crunch.bandPass(noise.next(), 900.0, 1.1) * 2.2 * std::exp(-time * 32.0);
        double metal = 0.18 * clank.triangle(430.0) * std::exp(-time * 20.0);
        samples[i] = static_cast<float>(attack * (low + grit + metal));
    }
    return finished(samples);
}

std::vector<float> makeShipExplosion()
{
    const double seconds = 3.0;
    const int count = sampleCount(seconds);
    std::vector<float> samples(count);
    NoiseSource noise(0x5eed0004), sparks(0x5eed0005);
    Filter body, crack, debris;
    Flutter flutter(0x5eed0006, 9.0);
    Oscillator deep;
    // Strength of the current crackle, carried from sample to sample. A draw from -1..1 passes the
    // threshold of 1 - 0.004 about once in 500 samples at the start, some 44 times a second.
    double sparkLevel = 0.0;
    for (int i = 0; i < count; ++i) {
        double time = static_cast<double>(i) / kSampleRate;
        double t = time / seconds;
        float white = noise.next();
        double blast = crack.lowPass(white, 6000.0, 0.7) * std::exp(-time * 30.0);
        double roar = body.lowPass(white, glide(2600.0, 80.0, std::pow(t, 0.45)), 0.8) * 1.6 *
                      std::exp(-time * 1.3);
        double boom = 0.7 * deep.sine(glide(75.0, 26.0, std::pow(t, 0.7))) * std::exp(-time * 0.9);
        // Scattered crackles of debris, thinning out as the blast dies away.
        if (sparks.next() > 1.0 - 0.004 * std::exp(-time * 1.5))
            sparkLevel = 1.0;
        // Halves the level in about 173 samples, or 8 ms, so a crackle is a short tick.
        sparkLevel *= 0.996;
        double crackles = debris.bandPass(white, 2200.0, 2.0) * 3.0 * sparkLevel;
        double attack = 1.0 - std::exp(-time * 300.0);
        // The flutter acts on the roar and the debris only; the opening blast and the deep boom
        // stay steady.
        samples[i] =
            static_cast<float>(attack * (blast + (roar + crackles) * flutter.next() + boom));
    }
    return finished(samples);
}

std::vector<float> makeNewGame()
{
    const double notes[] = {523.25, 659.26, 783.99, 1046.50}; // C, E, G and the C above
    const double step = 0.12;
    // Three steps bring in the last note at 0.36 s, and it then has 0.55 s to ring.
    const double seconds = step * 3 + 0.55;
    const int count = sampleCount(seconds);
    // Must start at zero, because the notes are added on top of one another.
    std::vector<float> samples(count, 0.0f);
    for (int n = 0; n < 4; ++n) {
        const bool last = n == 3;
        const double decay = last ? 3.5 : 9.0;
        // New oscillators for each note, so that it starts at phase 0 and earlier notes ring on
        // beneath it.
        Oscillator voice, shine;
        for (int i = sampleCount(n * step); i < count; ++i) {
            // Time since this note began, so attack and decay restart with it.
            double time = static_cast<double>(i) / kSampleRate - n * step;
            double attack = 1.0 - std::exp(-time * 400.0);
            double tone = voice.triangle(notes[n]) + 0.25 * shine.softSquare(notes[n] * 2.0, 1.5);
            samples[i] += static_cast<float>(attack * tone * std::exp(-time * decay));
        }
    }
    return finished(samples);
}

std::vector<float> makeShipEngine()
{
    const double seconds = 0.42;
    const int count = sampleCount(seconds);
    std::vector<float> samples(count);
    NoiseSource noise(0x5eed0007);
    Filter hum, whoosh;
    Oscillator low, fifth;
    for (int i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / count;
        // Both saws rise in step, from 68 and 102 Hz towards 78 and 117, which keeps their ratio
        // at 3 to 2.
        double drive = hum.lowPass(
            static_cast<float>(low.saw(68.0 + 10.0 * t) + 0.6 * fifth.saw(102.0 + 15.0 * t)), 420.0,
            1.0);
        // The sine runs from 0 up to 1 and back, so the whoosh climbs from 350 to 1300 Hz at the
        // middle and falls again.
        double air = whoosh.bandPass(noise.next(), glide(350.0, 1300.0, std::sin(kPi * t)), 0.8);
        // t stays below 1, so the sine is not negative; a negative base with this power would give
        // NaN.
        double swell = std::pow(std::sin(kPi * t), 0.6);
        samples[i] = static_cast<float>(swell * (0.8 * drive + 1.4 * air));
    }
    return finished(samples);
}

std::vector<float> makeShieldPowerUp()
{
    const double seconds = 1.25;
    const int count = sampleCount(seconds);
    std::vector<float> samples(count);
    Oscillator root, fifth, beat, sparkle;
    for (int i = 0; i < count; ++i) {
        double time = static_cast<double>(i) / kSampleRate;
        double t = time / seconds;
        double frequency = glide(480.0, 1500.0, t);
        // The third voice is 0.7 percent sharp and beats against the root, at about 3 Hz at first
        // and 10 Hz by the end.
        double chord = root.sine(frequency) + 0.6 * fifth.sine(frequency * 1.5) +
                       0.5 * beat.sine(frequency * 1.007);
        double shimmer = 1.0 + 0.45 * std::sin(2.0 * kPi * 13.0 * time);
        // A bright ping two octaves up every 80 ms.
        double pingTime = std::fmod(time, 0.08);
        // Only the ping's envelope restarts; its oscillator runs on with the glide. By the next
        // restart the ping has faded to about 3 percent.
        double ping = 0.35 * sparkle.sine(frequency * 4.0) * std::exp(-pingTime * 45.0);
        // t stays just below 1 up to the last sample, so the base of the power remains positive.
        double envelope = (1.0 - std::exp(-time * 40.0)) * std::pow(1.0 - t, 1.2);
        samples[i] = static_cast<float>(envelope * (chord * shimmer + ping));
    }
    return finished(samples);
}
