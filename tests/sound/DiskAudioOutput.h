#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What this test process has played: SDL's disk audio driver writes the mixed output to a
// scratch file. The mixer's output is 16-bit stereo at 44,100 Hz.
class DiskAudioOutput
{
public:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;

    // The first call points SDL's audio at the scratch file; it must come before the first
    // sound of the process is made.
    static DiskAudioOutput& instance();

    // Bytes written so far.
    int64_t size() const;
    // Waits until the given seconds of output after byte position from have been written,
    // then returns those samples (interleaved).
    std::vector<int16_t> samplesAfter(int64_t from, double seconds) const;

private:
    DiskAudioOutput();
    std::string mPath;
};

// The time from the first to the last sample that is not silence; 0 for silence.
double soundingSeconds(const std::vector<int16_t>& samples);
