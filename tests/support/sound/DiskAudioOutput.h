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
    // Output from before a change can still arrive this long after it: a mixed chunk
    // waiting for the device and the file's write buffer.
    static constexpr int64_t kLagBytes = 16384;

    // The first call points SDL's audio at the scratch file; it must come before the first
    // sound of the process is made.
    static DiskAudioOutput& instance();

    // Bytes written so far, and how long that much output plays.
    int64_t size() const;
    static double secondsOf(int64_t bytes);
    // Waits until the given seconds of output after byte position from have been written,
    // then returns those samples (interleaved).
    std::vector<int16_t> samplesAfter(int64_t from, double seconds) const;

private:
    DiskAudioOutput();
    std::string mPath;
};

// The time from the first to the last sample that is not silence; 0 for silence.
double soundingSeconds(const std::vector<int16_t>& samples);
