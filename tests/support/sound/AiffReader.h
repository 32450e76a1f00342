#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A test's own reading of an uncompressed AIFF file, to check what the synthesiser wrote
// without trusting the decoder that plays it.
struct AiffSound
{
    int channels = 0;
    int bitsPerSample = 0;
    double sampleRate = 0;
    uint32_t frameCount = 0;
    std::vector<int16_t> samples; // 16-bit files only, interleaved

    double seconds() const { return sampleRate > 0 ? frameCount / sampleRate : 0; }
};

// Decodes the 80-bit extended float of a COMM chunk.
double decodeExtended(const uint8_t bytes[10]);

// Reads FORM/AIFF with its COMM and SSND chunks; false, with the reason in why, for anything
// else or for chunks that disagree with each other.
bool readAiff(const std::string& path, AiffSound& sound, std::string& why);
