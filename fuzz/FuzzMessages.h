#pragma once

// Small helpers over flattened messages for the fuzz targets.

#include "platform/app/Message.h"

#include <string>

namespace fuzzing {

// The message's flattened bytes; empty when it cannot be flattened.
inline std::string flattened(const BMessage& message)
{
    ssize_t size = message.FlattenedSize();
    if (size <= 0)
        return std::string();
    std::string bytes(static_cast<size_t>(size), '\0');
    if (message.Flatten(&bytes[0], size) != B_OK)
        return std::string();
    return bytes;
}

// The size the header of a flattened message declares, or 0 when the bytes are too short
// to hold one. Bytes past it are not the message's: targets read them as a script.
inline size_t declaredSize(const uint8_t* data, size_t size)
{
    if (size < 12)
        return 0;
    uint32 declared = 0;
    for (int i = 0; i < 4; i++)
        declared |= uint32(data[8 + i]) << (8 * i);
    if (data[0] == 'F') // a big-endian writer's "FOB1"
        declared = __builtin_bswap32(declared);
    return declared <= size ? declared : 0;
}

} // namespace fuzzing
