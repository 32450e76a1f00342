#pragma once

// Constants and small helpers of the R5 flattened message format, shared by the writer and
// the reader. Not part of the platform's public headers.

#include "platform/support/SupportDefs.h"

namespace message_format {

// 'FOB1' in the writer's byte order: "1BOF" from a little-endian writer.
const uint32 kMagic = 'FOB1';
const uint32 kSwappedMagic = '1BOF';

// magic, checksum, size, what, flags
const size_t kHeaderSize = 17;
const size_t kSmallestMessage = kHeaderSize + 1;

const uint8 kHeaderAlwaysSet = 0x01;
const uint8 kHeaderHasTarget = 0x02;
const uint8 kHeaderHasReply = 0x04;
const size_t kTargetSize = 4;
const size_t kReplySize = 16;

const uint8 kFieldValid = 0x01;
const uint8 kFieldMini = 0x02;
const uint8 kFieldFixedSize = 0x04;
const uint8 kFieldSingleItem = 0x08;

// A variable-size item: its int32 length and bytes, padded to a multiple of 8.
inline uint64 paddedItemSize(uint64 length)
{
    return (4 + length + 7) & ~uint64(7);
}

inline bool isMini(uint64 dataSize, int32 count)
{
    return dataSize <= 255 && count <= 255;
}

// The bytes summed as big-endian 32-bit words; the bytes left over are folded into one more.
inline uint32 headerChecksum(const uint8* bytes, size_t length)
{
    uint32 sum = 0;
    size_t i = 0;
    for (; i + 4 <= length; i += 4) {
        sum += (uint32(bytes[i]) << 24) | (uint32(bytes[i + 1]) << 16) |
               (uint32(bytes[i + 2]) << 8) | uint32(bytes[i + 3]);
    }
    uint32 rest = 0;
    for (; i < length; i++)
        rest = (rest << 8) + bytes[i];
    return sum + rest;
}

} // namespace message_format
