/*
 * Walks the chunks of an AIFF file and compares the sample bytes announced with those held. COMM
 * and SSND may come in either order, so the comparison waits until the walk ends.
 */
#include "platform/game/SoundFileCheck.h"

#include <cstring>

namespace {

uint32_t bigEndian(const uint8_t* bytes, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

} // namespace

bool soundFileHoldsWhatItAnnounces(const uint8_t* bytes, size_t size)
{
    if (size < 12 || std::memcmp(bytes, "FORM", 4) != 0 || std::memcmp(bytes + 8, "AIFF", 4) != 0)
        return true;

    uint64_t announced = 0;
    uint64_t held = 0;
    bool haveComm = false;
    bool haveData = false;
    size_t at = 12;
    while (at + 8 <= size) {
        const uint8_t* chunk = bytes + at;
        const uint64_t length = bigEndian(chunk + 4, 4);
        // The loop condition keeps size - at - 8 from wrapping below zero.
        if (length > size - at - 8)
            return false;
        const uint8_t* body = chunk + 8;
        if (std::memcmp(chunk, "COMM", 4) == 0) {
            if (length < 18)
                return false;
            const uint64_t channels = bigEndian(body, 2);
            const uint64_t frames = bigEndian(body + 2, 4);
            // Rounded up to whole bytes: 12 bits give (12 + 7) / 8 = 2.
            const uint64_t bytesPerSample = (bigEndian(body + 6, 2) + 7) / 8;
            // The field widths keep this product below 2^61, so 64 bits cannot overflow.
            announced = channels * frames * bytesPerSample;
            haveComm = true;
        } else if (std::memcmp(chunk, "SSND", 4) == 0) {
            if (length < 8)
                return false;
            const uint64_t offset = bigEndian(body, 4);
            held = offset <= length - 8 ? length - 8 - offset : 0;
            haveData = true;
        }
        // Chunks are padded to an even length: a length of 5 advances by 8 + 5 + 1 = 14.
        at += 8 + length + (length & 1);
    }
    return haveComm && haveData && announced <= held;
}
