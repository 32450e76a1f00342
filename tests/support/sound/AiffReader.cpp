/*
 * Parses an AIFF file held whole in memory: the 12-byte header is checked first, then a loop walks
 * the chunks and fills the caller's AiffSound from COMM and SSND. The two may come in either
 * order, so they are compared only after the walk. A failure can leave the sound partly filled.
 */
#include "AiffReader.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

uint32_t bigEndian(const uint8_t* bytes, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

} // namespace

double decodeExtended(const uint8_t bytes[10])
{
    int exponent = static_cast<int>(((bytes[0] & 0x7f) << 8) | bytes[1]);
    uint64_t mantissa = 0;
    for (int i = 0; i < 8; ++i)
        mantissa = (mantissa << 8) | bytes[2 + i];
    if (exponent == 0 && mantissa == 0)
        return 0.0;
    // The mantissa has its integer bit at bit 63, hence the 63 beside the bias of 16383. For 44100
    // the exponent field is 16398 and the mantissa 44100 * 2^48, so the scale is 2^-48.
    double value = std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
    return (bytes[0] & 0x80) ? -value : value;
}

bool readAiff(const std::string& path, AiffSound& sound, std::string& why)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        why = "cannot open " + path;
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "FORM", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "AIFF", 4) != 0) {
        why = "no FORM/AIFF header";
        return false;
    }
    // The FORM size leaves out its own id and size field, 8 bytes together.
    if (bigEndian(bytes.data() + 4, 4) != bytes.size() - 8) {
        why = "FORM size differs from the file size";
        return false;
    }
    bool haveComm = false;
    bool haveData = false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + at;
        uint32_t size = bigEndian(chunk + 4, 4);
        // The loop condition keeps this subtraction from wrapping round.
        if (size > bytes.size() - at - 8) {
            why = "a chunk runs past the end of the file";
            return false;
        }
        const uint8_t* body = chunk + 8;
        if (std::memcmp(chunk, "COMM", 4) == 0 && size >= 18) {
            sound.channels = static_cast<int>(bigEndian(body, 2));
            sound.frameCount = bigEndian(body + 2, 4);
            sound.bitsPerSample = static_cast<int>(bigEndian(body + 6, 2));
            sound.sampleRate = decodeExtended(body + 8);
            haveComm = true;
        } else if (std::memcmp(chunk, "SSND", 4) == 0 && size >= 8) {
            uint32_t offset = bigEndian(body, 4);
            // size is at least 8 here; this check in turn keeps the sample count below from
            // wrapping.
            if (offset > size - 8) {
                why = "SSND offset past its data";
                return false;
            }
            const uint8_t* data = body + 8 + offset;
            size_t count = (size - 8 - offset) / 2;
            sound.samples.resize(count);
            for (size_t i = 0; i < count; ++i)
                sound.samples[i] = static_cast<int16_t>(bigEndian(data + 2 * i, 2));
            haveData = true;
        }
        // An odd chunk is followed by a pad byte that its size does not count: size 5 moves on by
        // 14.
        at += 8 + size + (size & 1);
    }
    if (!haveComm || !haveData) {
        why = "COMM or SSND missing";
        return false;
    }
    if (sound.bitsPerSample != 16 ||
        sound.samples.size() != static_cast<size_t>(sound.frameCount) * sound.channels) {
        why = "SSND holds a different number of 16-bit samples than COMM announces";
        return false;
    }
    return true;
}
