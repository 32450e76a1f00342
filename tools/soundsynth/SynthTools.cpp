/*
 * Makes, filters and finishes sound one sample at a time. Noise sources, oscillators and filters
 * carry state from call to call, so a voice needs its own object and one call per sample; two wave
 * methods called on one Oscillator would both move its phase. finish runs last, over the complete
 * buffer.
 */
#include "SynthTools.h"

#include <algorithm>
#include <cmath>

// A xorshift step never turns a nonzero state into zero, and the constructor replaces a zero seed.
// The largest state, 4294967295, maps to exactly 1.
float NoiseSource::next()
{
    mState ^= mState << 13;
    mState ^= mState >> 17;
    mState ^= mState << 5;
    return static_cast<float>(mState / 2147483647.5 - 1.0);
}

double Oscillator::advance(double frequency)
{
    mPhase += frequency / kSampleRate;
    // Keeps only the fraction of a cycle: 1.05 becomes 0.05.
    mPhase -= std::floor(mPhase);
    return mPhase;
}

double Oscillator::sine(double frequency)
{
    return std::sin(2.0 * kPi * advance(frequency));
}

double Oscillator::triangle(double frequency)
{
    double phase = advance(frequency);
    // Phase 0 gives 1, phase 0.5 gives -1.
    return 4.0 * std::fabs(phase - 0.5) - 1.0;
}

double Oscillator::softSquare(double frequency, double hardness)
{
    // Dividing by tanh(hardness) brings the peaks back to 1; hardness must not be 0.
    return std::tanh(hardness * std::sin(2.0 * kPi * advance(frequency))) / std::tanh(hardness);
}

double Oscillator::saw(double frequency)
{
    return 2.0 * advance(frequency) - 1.0;
}

float Filter::lowPass(float input, double cutoff, double resonance)
{
    // Capped at 9922.5 Hz, below half the sample rate, where the filter's formulas stop working.
    double w = 2.0 * kPi * std::min(cutoff, kSampleRate * 0.45) / kSampleRate;
    double alpha = std::sin(w) / (2.0 * resonance);
    double c = std::cos(w);
    return run(input, (1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

float Filter::bandPass(float input, double centre, double resonance)
{
    double w = 2.0 * kPi * std::min(centre, kSampleRate * 0.45) / kSampleRate;
    double alpha = std::sin(w) / (2.0 * resonance);
    double c = std::cos(w);
    return run(input, alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

float Filter::run(float input, double b0, double b1, double b2, double a0, double a1, double a2)
{
    double output = (b0 * input + b1 * mX1 + b2 * mX2 - a1 * mY1 - a2 * mY2) / a0;
    // Shift the older values first, or mX1 and mY1 would be overwritten before they are saved.
    mX2 = mX1;
    mX1 = input;
    mY2 = mY1;
    mY1 = output;
    return static_cast<float>(output);
}

int sampleCount(double seconds)
{
    return static_cast<int>(std::lround(seconds * kSampleRate));
}

double lerp(double a, double b, double t)
{
    return a + (b - a) * t;
}

// Equal steps of t multiply the pitch by equal ratios: halfway from 480 to 1500 is about 849, not
// 990. from must not be 0.
double glide(double from, double to, double t)
{
    return from * std::pow(to / from, t);
}

void finish(std::vector<float>& samples, float peak, double fadeInSeconds, double fadeOutSeconds)
{
    float loudest = 0.0f;
    for (float sample : samples)
        loudest = std::max(loudest, std::fabs(sample));
    // Silence is left alone, as scaling it would divide by zero.
    if (loudest > 0.0f) {
        for (float& sample : samples)
            sample *= peak / loudest;
    }
    const int count = static_cast<int>(samples.size());
    // The cap keeps a short effect within its buffer; an empty one skips both loops.
    const int fadeIn = std::min(count, sampleCount(fadeInSeconds));
    const int fadeOut = std::min(count, sampleCount(fadeOutSeconds));
    for (int i = 0; i < fadeIn; ++i)
        samples[i] *= static_cast<float>(i) / fadeIn;
    // Walks back from the end, so the last sample becomes exactly 0.
    for (int i = 0; i < fadeOut; ++i)
        samples[count - 1 - i] *= static_cast<float>(i) / fadeOut;
}
