/*
 * Makes SDL's raw output file measurable: a test takes size() as a mark, samplesAfter waits for
 * and reads what follows it, and soundingSeconds measures the audible part. SDL is steered through
 * environment variables, which it reads when it opens its audio.
 */
#include "DiskAudioOutput.h"

#include "Eventually.h"
#include "ScratchDirectory.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

DiskAudioOutput& DiskAudioOutput::instance()
{
    // Constructed before output and so destroyed after it.
    static ScratchDirectory folder;
    static DiskAudioOutput output = [] {
        DiskAudioOutput made;
        made.mPath = folder.file("audio-output.raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", made.mPath.c_str(), 1);
        return made;
    }();
    return output;
}

DiskAudioOutput::DiskAudioOutput() = default;

int64_t DiskAudioOutput::size() const
{
    std::error_code error;
    auto bytes = std::filesystem::file_size(mPath, error);
    // A file that does not exist yet counts as nothing written.
    return error ? 0 : static_cast<int64_t>(bytes);
}

double DiskAudioOutput::secondsOf(int64_t bytes)
{
    return static_cast<double>(bytes) / (kRate * kChannels * 2);
}

std::vector<int16_t> DiskAudioOutput::samplesAfter(int64_t from, double seconds) const
{
    // Rounded down to whole frames: 0.5 seconds is 22050 * 2 * 2 = 88200 bytes.
    const int64_t wanted = static_cast<int64_t>(seconds * kRate) * kChannels * 2;
    // The wait outlasts any effect by far; it gives up only when the device stopped writing.
    eventually([&] { return size() >= from + wanted; });

    std::ifstream file(mPath, std::ios::binary);
    file.seekg(from);
    std::vector<int16_t> samples(static_cast<size_t>(wanted / 2));
    file.read(reinterpret_cast<char*>(samples.data()), wanted);
    // After a short read only the samples that arrived are kept, without trailing zeros.
    samples.resize(static_cast<size_t>(file.gcount() / 2));
    return samples;
}

double soundingSeconds(const std::vector<int16_t>& samples)
{
    size_t first = samples.size();
    size_t last = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] != 0) {
            first = std::min(first, i);
            last = i;
        }
    }
    if (first > last)
        return 0.0;
    // Indices count interleaved samples: 10 to 14 spans 4 / 2 + 1 = 3 frames.
    const size_t frames = (last - first) / DiskAudioOutput::kChannels + 1;
    return static_cast<double>(frames) / DiskAudioOutput::kRate;
}
