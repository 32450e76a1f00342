#pragma once

// How the datagram reader's fuzz input is laid out: records of one byte naming the sender
// (taken modulo kSenders), a big-endian uint16 length and that many bytes of one datagram.
// A last record cut short carries what is left. The seed writer lays its seeds out so too.

#include <cstddef>
#include <cstdint>
#include <string>

namespace datagramRecords {

constexpr int kSenders = 4;

struct Record
{
    int sender;
    const uint8_t* bytes;
    size_t size;
};

// Calls take(record) for every record of the input, in order.
template <typename Take> void forEachRecord(const uint8_t* data, size_t size, Take take)
{
    size_t at = 0;
    while (at < size) {
        int sender = data[at] % kSenders;
        at++;
        size_t length = 0;
        if (at + 2 <= size)
            length = (size_t(data[at]) << 8) | data[at + 1];
        at = at + 2 <= size ? at + 2 : size;
        if (length > size - at)
            length = size - at;
        take(Record{sender, data + at, length});
        at += length;
    }
}

inline std::string record(int sender, const std::string& datagram)
{
    std::string bytes(1, static_cast<char>(sender));
    bytes += static_cast<char>((datagram.size() >> 8) & 0xFF);
    bytes += static_cast<char>(datagram.size() & 0xFF);
    return bytes + datagram;
}

} // namespace datagramRecords
