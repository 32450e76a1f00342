#include "platform/game/Beep.h"

#include "platform/game/GameSoundDevice.h"

#include <cmath>
#include <mutex>
#include <vector>

namespace {

const int kRate = 44100;
const double kSeconds = 0.06;
const double kPitch = 880; // an A, high enough to be heard over the game's effects
const double kLoudness = 0.25;

void putLittle(std::vector<uint8>& bytes, uint32 value, int size)
{
    for (int i = 0; i < size; i++)
        bytes.push_back(static_cast<uint8>(value >> (8 * i)));
}

void putTag(std::vector<uint8>& bytes, const char* tag)
{
    bytes.insert(bytes.end(), tag, tag + 4);
}

// A soft tone as a 16-bit mono WAV file: a sine under a raised-cosine swell, so that it
// starts and ends without a click.
std::vector<uint8> cueFile()
{
    const int frames = static_cast<int>(kRate * kSeconds);
    const uint32 dataSize = static_cast<uint32>(frames) * 2;
    std::vector<uint8> bytes;
    putTag(bytes, "RIFF");
    putLittle(bytes, 36 + dataSize, 4);
    putTag(bytes, "WAVE");
    putTag(bytes, "fmt ");
    putLittle(bytes, 16, 4);
    putLittle(bytes, 1, 2); // integer samples
    putLittle(bytes, 1, 2); // one channel
    putLittle(bytes, kRate, 4);
    putLittle(bytes, kRate * 2, 4);
    putLittle(bytes, 2, 2);
    putLittle(bytes, 16, 2);
    putTag(bytes, "data");
    putLittle(bytes, dataSize, 4);
    const double pi = std::acos(-1.0);
    for (int i = 0; i < frames; i++) {
        double swell = 0.5 - 0.5 * std::cos(2 * pi * i / (frames - 1));
        double value = kLoudness * swell * std::sin(2 * pi * kPitch * i / kRate);
        putLittle(bytes, static_cast<uint32>(static_cast<int16>(std::lround(value * 32767))), 2);
    }
    return bytes;
}

} // namespace

status_t beep()
{
    // The cue is made once for each device and kept for the life of the process.
    static std::mutex lock;
    static GameSoundDevice* loadedOn = nullptr;
    static void* sample = nullptr;

    std::lock_guard<std::mutex> guard(lock);
    GameSoundDevice* device = game_sound_device();
    if (device == nullptr || !device->open())
        return B_ERROR;
    if (device != loadedOn) {
        std::vector<uint8> bytes = cueFile();
        sample = device->load(bytes.data(), bytes.size());
        loadedOn = sample != nullptr ? device : nullptr;
    }
    if (sample == nullptr)
        return B_ERROR;
    // The cue is the platform's, not one of the program's sounds: it plays as it was made.
    return device->play(sample, 1);
}
