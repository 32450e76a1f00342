/*
 * Writes RGBA pixels as a PNG file without compressing them. The rows are gathered in memory,
 * wrapped in a zlib stream and framed as chunks with length and CRC. The file is opened only after
 * everything is built, so a size mismatch leaves an existing file untouched.
 */
#include "PngWriter.h"

#include <algorithm>
#include <array>
#include <fstream>

namespace {

// A stored block gives its length in 16 bits, so longer data has to be split.
const size_t kMaxStoredBlock = 65535;

uint32_t crc32(const std::vector<uint8_t>& bytes)
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> entries{};
        for (uint32_t n = 0; n < 256; n++) {
            // Each entry is the effect of one byte's eight shifts, which lets the loop below work
            // by bytes instead of bits.
            uint32_t c = n;
            for (int k = 0; k < 8; k++)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    uint32_t crc = 0xffffffffu;
    for (uint8_t byte : bytes)
        crc = table[(crc ^ byte) & 0xff] ^ (crc >> 8);
    return crc ^ 0xffffffffu;
}

uint32_t adler32(const std::vector<uint8_t>& bytes)
{
    uint32_t a = 1, b = 0;
    for (uint8_t byte : bytes) {
        // Reducing at every step keeps both sums below 65521, so they cannot overflow and each
        // fits its half of the result.
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void putBigEndian(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// Type and data, with the length before and the CRC of both after.
void putChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    putBigEndian(out, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    putBigEndian(out, crc32(typed));
}

// A zlib stream of stored blocks.
std::vector<uint8_t> storedZlib(const std::vector<uint8_t>& raw)
{
    std::vector<uint8_t> out{0x78, 0x01};
    size_t offset = 0;
    // The body runs once even for empty input, because the stream needs a block marked as last.
    // 70000 bytes give a block of 65535 with flag 0, then one of 4465 with flag 1.
    do {
        size_t length = std::min(kMaxStoredBlock, raw.size() - offset);
        bool last = offset + length == raw.size();
        out.push_back(last ? 1 : 0);
        // The length and then its complement go low byte first, unlike the big-endian numbers
        // elsewhere in the file.
        out.push_back(static_cast<uint8_t>(length & 0xff));
        out.push_back(static_cast<uint8_t>(length >> 8));
        out.push_back(static_cast<uint8_t>(~length & 0xff));
        out.push_back(static_cast<uint8_t>((~length >> 8) & 0xff));
        out.insert(out.end(), raw.begin() + static_cast<long>(offset),
                   raw.begin() + static_cast<long>(offset + length));
        offset += length;
    } while (offset < raw.size());
    putBigEndian(out, adler32(raw));
    return out;
}

} // namespace

bool writeRgbaPng(const std::string& path, const std::vector<uint8_t>& rgba, uint32_t width,
                  uint32_t height)
{
    // Widening width first makes the product a size_t instead of a 32-bit value that could wrap.
    if (width == 0 || height == 0 || rgba.size() != size_t{width} * height * 4)
        return false;
    std::vector<uint8_t> header;
    putBigEndian(header, width);
    putBigEndian(header, height);
    // 8 bits a sample, colour with alpha, deflate, adaptive filtering, no interlace.
    header.insert(header.end(), {8, 6, 0, 0, 0});

    // Each row starts with its filter type, 0: none.
    std::vector<uint8_t> raw;
    const size_t rowBytes = size_t{width} * 4;
    for (uint32_t row = 0; row < height; row++) {
        raw.push_back(0);
        auto start = rgba.begin() + static_cast<long>(row * rowBytes);
        raw.insert(raw.end(), start, start + static_cast<long>(rowBytes));
    }

    std::vector<uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    putChunk(file, "IHDR", header);
    putChunk(file, "IDAT", storedZlib(raw));
    putChunk(file, "IEND", {});
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}
