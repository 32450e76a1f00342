#include "platform/game/SoundFileCheck.h"

#include <cmath>
#include <cstring>

namespace {

// The most the mixer's output may hold per source frame, in bytes: a device rate up to
// 48 kHz, two channels of 32-bit samples.
constexpr double kHighestDeviceRate = 48000;
constexpr double kDeviceFrameBytes = 2 * 4;

uint32_t bigEndian(const uint8_t* bytes, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

uint32_t littleEndian(const uint8_t* bytes, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

// AIFF keeps its sample rate as an 80-bit extended float: sign and exponent, then a
// 64-bit mantissa with its integer bit first.
double extendedFloat(const uint8_t* bytes)
{
    const int exponent = static_cast<int>(bigEndian(bytes, 2) & 0x7fff);
    const uint64_t mantissa = (uint64_t(bigEndian(bytes + 2, 4)) << 32) | bigEndian(bytes + 6, 4);
    if (exponent == 0x7fff)
        return NAN;
    const double magnitude = std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
    return (bytes[0] & 0x80) != 0 ? -magnitude : magnitude;
}

// Whether frames at rate stay within the bounds once converted for the device.
bool decodesWithinBounds(double rate, uint64_t frames)
{
    if (!(rate >= kLowestSampleRate && rate <= kHighestSampleRate))
        return false;
    const double converted =
        std::ceil(static_cast<double>(frames) * kHighestDeviceRate / rate) * kDeviceFrameBytes;
    return converted <= static_cast<double>(kLargestDecodedSound);
}

bool aiffIsSafe(const uint8_t* bytes, size_t size)
{
    uint64_t announced = 0;
    uint64_t held = 0;
    uint64_t frames = 0;
    double rate = 0;
    bool haveComm = false;
    bool haveData = false;
    size_t at = 12;
    while (at + 8 <= size) {
        const uint8_t* chunk = bytes + at;
        const uint64_t length = bigEndian(chunk + 4, 4);
        if (length > size - at - 8)
            return false;
        const uint8_t* body = chunk + 8;
        if (std::memcmp(chunk, "COMM", 4) == 0) {
            if (length < 18)
                return false;
            const uint64_t channels = bigEndian(body, 2);
            frames = bigEndian(body + 2, 4);
            const uint64_t bytesPerSample = (bigEndian(body + 6, 2) + 7) / 8;
            rate = extendedFloat(body + 8);
            announced = channels * frames * bytesPerSample;
            haveComm = true;
        } else if (std::memcmp(chunk, "SSND", 4) == 0) {
            if (length < 8)
                return false;
            const uint64_t offset = bigEndian(body, 4);
            held = offset <= length - 8 ? length - 8 - offset : 0;
            haveData = true;
        }
        at += 8 + length + (length & 1);
    }
    return haveComm && haveData && announced <= held && decodesWithinBounds(rate, frames);
}

bool wavIsSafe(const uint8_t* bytes, size_t size)
{
    uint64_t blockAlign = 0;
    uint64_t formatTag = 0;
    uint64_t held = 0;
    double rate = 0;
    bool haveFormat = false;
    bool haveData = false;
    size_t at = 12;
    while (at + 8 <= size) {
        const uint8_t* chunk = bytes + at;
        const uint64_t length = littleEndian(chunk + 4, 4);
        const uint8_t* body = chunk + 8;
        const uint64_t there = size - at - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16 || length > there)
                return false;
            formatTag = littleEndian(body, 2);
            rate = littleEndian(body + 4, 4);
            blockAlign = littleEndian(body + 12, 2);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Writers that stream often leave the data's length unset or too long: the mixer
            // reads what is there.
            held = length < there ? length : there;
            haveData = true;
        }
        if (length > there)
            break;
        at += 8 + length + (length & 1);
    }
    // Without either chunk the mixer refuses the file itself.
    if (!haveFormat || !haveData)
        return true;
    // Plain and floating-point samples fill whole blocks of one frame; a compressed block
    // holds many, at most two a byte (4-bit ADPCM).
    const bool plainSamples = formatTag == 1 || formatTag == 3 || formatTag == 0xfffe;
    const uint64_t frames = plainSamples ? (blockAlign > 0 ? held / blockAlign : held) : held * 2;
    return decodesWithinBounds(rate, frames);
}

} // namespace

bool soundFileIsSafeToDecode(const uint8_t* bytes, size_t size)
{
    if (size >= 12 && std::memcmp(bytes, "FORM", 4) == 0 &&
        (std::memcmp(bytes + 8, "AIFF", 4) == 0 || std::memcmp(bytes + 8, "AIFC", 4) == 0))
        return aiffIsSafe(bytes, size);
    if (size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0)
        return wavIsSafe(bytes, size);
    return true;
}
