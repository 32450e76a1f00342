#pragma once

#include <cstdint>
#include <vector>

// Building blocks of the effects: a seeded noise source, a phase oscillator, a resonant
// filter whose cutoff may change every sample, and the finishing steps every effect gets.

constexpr uint32_t kSampleRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// White noise in -1..1 from a fixed seed, so that every build writes the same files.
class NoiseSource
{
public:
    explicit NoiseSource(uint32_t seed) : mState(seed ? seed : 1) {}
    float next();

private:
    uint32_t mState;
};

// Accumulates phase in cycles (0..1) so the frequency can glide without clicks.
class Oscillator
{
public:
    // Advances by one sample at the given frequency and returns the new phase.
    double advance(double frequency);
    double sine(double frequency);
    double triangle(double frequency);
    // A square softened by tanh, fewer harsh harmonics than a hard one.
    double softSquare(double frequency, double hardness);
    double saw(double frequency);

private:
    double mPhase = 0.0;
};

// A two-pole filter (the audio cookbook's low-pass and band-pass), recomputed per sample.
class Filter
{
public:
    float lowPass(float input, double cutoff, double resonance);
    float bandPass(float input, double centre, double resonance);

private:
    float run(float input, double b0, double b1, double b2, double a0, double a1, double a2);
    double mX1 = 0, mX2 = 0, mY1 = 0, mY2 = 0;
};

// Seconds to a count of samples at kSampleRate.
int sampleCount(double seconds);
// Linear interpolation from a to b as t runs 0..1; exponential glide likewise.
double lerp(double a, double b, double t);
double glide(double from, double to, double t);

// Scales the effect so its loudest sample sits at peak, then fades its ends in and out so
// that starting and stopping never click.
void finish(std::vector<float>& samples, float peak, double fadeInSeconds, double fadeOutSeconds);
