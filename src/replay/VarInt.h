#pragma once

// Unsigned and zig-zag variable-length integers, seven bits a byte, low bits first, as the
// recordings pack their ticks.

#include "platform/support/SupportDefs.h"

#include <cstddef>
#include <string>

inline void appendVarUint(std::string& out, uint64 value)
{
    while (value >= 0x80) {
        out += static_cast<char>((value & 0x7f) | 0x80);
        value >>= 7;
    }
    out += static_cast<char>(value);
}

inline void appendVarInt(std::string& out, int64 value)
{
    appendVarUint(out, (static_cast<uint64>(value) << 1) ^ static_cast<uint64>(value >> 63));
}

// Reads from bytes[at, size): false, at left where it stopped, for a number cut short or
// longer than 64 bits.
inline bool readVarUint(const unsigned char* bytes, size_t size, size_t& at, uint64& value)
{
    value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (at >= size)
            return false;
        unsigned char byte = bytes[at++];
        if (shift == 63 && byte > 1)
            return false;
        value |= static_cast<uint64>(byte & 0x7f) << shift;
        if ((byte & 0x80) == 0)
            return true;
    }
    return false;
}

inline bool readVarInt(const unsigned char* bytes, size_t size, size_t& at, int64& value)
{
    uint64 raw = 0;
    if (!readVarUint(bytes, size, at, raw))
        return false;
    value = static_cast<int64>(raw >> 1) ^ -static_cast<int64>(raw & 1);
    return true;
}
