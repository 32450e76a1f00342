/*
 * Builds a complete AIFF file in memory and writes it out in one go. writeAiff works out the chunk
 * sizes first, because a chunk's size stands before its contents, then appends the FORM header,
 * the COMM chunk with the format and the SSND chunk with the samples. All numbers go out with the
 * highest byte first.
 */
#include "AiffWriter.h"

#include <cmath>
#include <cstdio>

namespace {

// Appends the low byteCount bytes of value. byteCount may be at most 4, or the shift would exceed
// the width of value.
void putBigEndian(std::vector<uint8_t>& bytes, uint32_t value, int byteCount)
{
    for (int shift = (byteCount - 1) * 8; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

// The tag must have at least four characters; its terminator is not written.
void putTag(std::vector<uint8_t>& bytes, const char* tag)
{
    bytes.insert(bytes.end(), tag, tag + 4);
}

// Scaling by 32767 on both sides keeps 1.0 within int16_t; -1.0 becomes -32767.
int16_t toSample(float value)
{
    float clamped = std::fmax(-1.0f, std::fmin(1.0f, value));
    return static_cast<int16_t>(std::lround(clamped * 32767.0f));
}

} // namespace

void encodeExtended(double value, uint8_t out[10])
{
    for (int i = 0; i < 10; ++i)
        out[i] = 0;
    // Zero is stored as ten zero bytes; negative values end up the same way.
    if (value <= 0.0)
        return;
    int exponent = 0;
    double fraction = std::frexp(value, &exponent); // value = fraction * 2^exponent, 0.5 <= f < 1
    // The extended form keeps the leading one bit explicitly: mantissa = fraction * 2^64.
    uint64_t mantissa = static_cast<uint64_t>(std::ldexp(fraction, 64));
    // The bias is 16383, less one because frexp's fraction lies below 1. For 22050 the exponent is
    // 15, so biased is 16397 and the bytes are 40 0D AC 44 followed by six zeros.
    uint16_t biased = static_cast<uint16_t>(16383 + exponent - 1);
    out[0] = static_cast<uint8_t>(biased >> 8);
    out[1] = static_cast<uint8_t>(biased);
    for (int i = 0; i < 8; ++i)
        out[2 + i] = static_cast<uint8_t>(mantissa >> (56 - 8 * i));
}

bool writeAiff(const std::string& path, const std::vector<float>& samples, uint32_t sampleRate)
{
    const uint32_t frameCount = static_cast<uint32_t>(samples.size());
    const uint32_t commSize = 18;
    const uint32_t ssndSize = 8 + frameCount * 2;
    // Counts the AIFF tag and both chunks with their 8-byte headers, but not FORM's own header.
    // For 100 frames ssndSize is 208, formSize 246 and the file 254 bytes.
    const uint32_t formSize = 4 + (8 + commSize) + (8 + ssndSize);

    std::vector<uint8_t> bytes;
    bytes.reserve(8 + formSize);
    putTag(bytes, "FORM");
    putBigEndian(bytes, formSize, 4);
    putTag(bytes, "AIFF");

    putTag(bytes, "COMM");
    putBigEndian(bytes, commSize, 4);
    putBigEndian(bytes, 1, 2); // channels
    putBigEndian(bytes, frameCount, 4);
    putBigEndian(bytes, 16, 2); // bits per sample
    uint8_t rate[10];
    encodeExtended(sampleRate, rate);
    bytes.insert(bytes.end(), rate, rate + 10);

    putTag(bytes, "SSND");
    putBigEndian(bytes, ssndSize, 4);
    putBigEndian(bytes, 0, 4); // offset
    putBigEndian(bytes, 0, 4); // block size
    for (float sample : samples)
        putBigEndian(bytes, static_cast<uint16_t>(toSample(sample)), 2);

    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first so that the file is closed even after a short write; it also reports
    // errors in flushing buffered data.
    return std::fclose(file) == 0 && written;
}
