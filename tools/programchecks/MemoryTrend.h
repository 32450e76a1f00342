#pragma once

// Resident memory sampled at the same moment of each round of a soak (the same windows open),
// against the number of window cycles (one opened and closed) done by then. Up to the end of
// the warm-up, allocators and caches fill and the heap settles into its pattern of holes;
// what comes after must stay flat.

#include <vector>

class MemoryTrend
{
public:
    void add(int cycles, long kilobytes);
    // The samples from the next one on are judged.
    void endWarmUp();
    bool warmedUp() const { return mFirstJudged >= 0; }

    // Whether enough samples came after the warm-up to judge the growth.
    bool judged() const;
    long startKilobytes() const;
    // The first sample at or after that many cycles.
    long kilobytesAt(int cycles) const;
    int warmUpCycles() const;
    // Memory at the end of the warm-up and at the end of the soak: each the median of up to
    // three samples there, so that one sample taken while the heap was at its fullest does not
    // decide.
    long afterWarmUpKilobytes() const;
    long endKilobytes() const;
    long growthAfterWarmUp() const { return endKilobytes() - afterWarmUpKilobytes(); }
    // The least-squares slope of the samples after the warm-up.
    double kilobytesPerCycle() const;
    int cyclesAfterWarmUp() const;

private:
    struct Sample
    {
        int cycles;
        long kilobytes;
    };
    std::vector<Sample> afterWarmUp() const;

    std::vector<Sample> mSamples;
    long mFirstJudged = -1;
};
