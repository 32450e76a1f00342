// Writing a message in the R5 flattened format, little-endian.

#include "platform/app/Message.h"

#include "platform/app/MessageField.h"
#include "platform/app/MessageFormat.h"
#include "platform/support/DataIO.h"

#include <cstring>
#include <string_view>
#include <vector>

using namespace message_format;

// Measures and writes a message in two passes that must agree byte for byte: flattenedSize gives
// the buffer size, and write fills that buffer with no bounds checks. A layout change in one has
// to be made in the other. The writing functions take the next free position and return the one
// after their last byte.
class MessageWriter
{
public:
    typedef message_detail::Field Field;

    static uint64 flattenedSize(const BMessage& message);
    static char* write(const BMessage& message, char* out);

private:
    static uint64 dataSize(const Field& field);
    static char* writeFieldHeader(const Field& field, uint64 data, char* out);
    static char* writeField(const Field& field, char* out);
    static char* writeMessages(const Field& field, char* out);

    static char* putByte(uint8 value, char* out)
    {
        *out = static_cast<char>(value);
        return out + 1;
    }
    static char* putInt32(uint32 value, char* out)
    {
        // memcpy is used because out can fall on any address, after names and single bytes.
        std::memcpy(out, &value, 4);
        return out + 4;
    }
    // Zeroes from the end of an item of that length to the end of its padding.
    static char* pad(char* end, uint64 length)
    {
        // A 5-byte item takes 4 + 5 = 9 bytes, rounded up to 16, so 7 zeroes follow it.
        size_t padding = paddedItemSize(length) - 4 - length;
        std::memset(end, 0, padding);
        return end + padding;
    }
};

uint64 MessageWriter::dataSize(const Field& field)
{
    if (field.fixedSize)
        return field.bytes.size();
    uint64 size = 0;
    if (field.type == B_MESSAGE_TYPE) {
        for (const BMessage& message : field.messages)
            size += paddedItemSize(flattenedSize(message));
    } else {
        for (int32 i = 0; i < field.count; i++)
            size += paddedItemSize(field.itemEnd(i) - field.itemStart(i));
    }
    return size;
}

uint64 MessageWriter::flattenedSize(const BMessage& message)
{
    // The extra byte is the zero that ends the field list, so a message without fields takes 18
    // bytes. A single-item field with a 2-byte name and 4 bytes of data adds 13: flags 1, type 4,
    // name length 1, name 2, data 4 and a mini data size of 1.
    uint64 size = kHeaderSize + 1;
    for (const Field* field : message.mFields) {
        uint64 data = field->fixedSize ? field->bytes.size() : dataSize(*field);
        bool mini = isMini(data, field->count);
        size += 1 + 4 + 1 + field->nameLength() + data;
        if (field->count != 1)
            size += mini ? 1 : 4;
        size += mini ? 1 : 4;
    }
    return size;
}

char* MessageWriter::writeFieldHeader(const Field& field, uint64 data, char* out)
{
    bool mini = isMini(data, field.count);
    bool single = field.count == 1;
    uint8 flags = kFieldValid;
    if (mini)
        flags |= kFieldMini;
    if (field.fixedSize)
        flags |= kFieldFixedSize;
    if (single)
        flags |= kFieldSingleItem;
    out = putByte(flags, out);
    out = putInt32(field.type, out);
    // A count of one is carried by the flag alone, while zero items still get a count. With few
    // items, 255 bytes of data take a one-byte size and 256 a four-byte one.
    if (!single)
        out = mini ? putByte(static_cast<uint8>(field.count), out) : putInt32(field.count, out);
    out = mini ? putByte(static_cast<uint8>(data), out) : putInt32(static_cast<uint32>(data), out);
    out = putByte(static_cast<uint8>(field.nameLength()), out);
    message_detail::copyBytes(out, field.nameText(), field.nameLength());
    return out + field.nameLength();
}

// Each nested message is measured as it is written, and its length put in front of it.
char* MessageWriter::writeMessages(const Field& field, char* out)
{
    for (const BMessage& message : field.messages) {
        // Starts 4 bytes ahead to leave room for the length, which counts neither itself nor the
        // padding: an empty message gives 18, and 2 zeroes bring 22 up to 24.
        char* end = write(message, out + 4);
        uint64 length = static_cast<uint64>(end - (out + 4));
        putInt32(static_cast<uint32>(length), out);
        out = pad(end, length);
    }
    return out;
}

char* MessageWriter::writeField(const Field& field, char* out)
{
    out = writeFieldHeader(field, dataSize(field), out);
    if (field.type == B_MESSAGE_TYPE)
        return writeMessages(field, out);
    if (field.fixedSize) {
        message_detail::copyBytes(out, field.bytes.data(), field.bytes.size());
        return out + field.bytes.size();
    }
    for (int32 i = 0; i < field.count; i++) {
        std::string_view item = field.itemBytes(i);
        out = putInt32(static_cast<uint32>(item.size()), out);
        message_detail::copyBytes(out, item.data(), item.size());
        out = pad(out + item.size(), item.size());
    }
    return out;
}

char* MessageWriter::write(const BMessage& message, char* out)
{
    char* start = out;
    out = putInt32(kMagic, out);
    out += 8; // the checksum and the size, once the size is known
    out = putInt32(message.what, out);
    out = putByte(kHeaderAlwaysSet, out);
    for (const Field* field : message.mFields)
        out = writeField(*field, out);
    // Field flags include kFieldValid, so a zero byte in their place can only mean the end.
    out = putByte(0, out);
    putInt32(static_cast<uint32>(out - start), start + 8);
    // The sum covers the 9 header bytes from offset 8, so the size has to be in place first.
    uint32 sum = headerChecksum(reinterpret_cast<const uint8*>(start) + 8, kHeaderSize - 8);
    putInt32(sum, start + 4);
    return out;
}

ssize_t BMessage::FlattenedSize() const
{
    return static_cast<ssize_t>(MessageWriter::flattenedSize(*this));
}

status_t BMessage::Flatten(char* buffer, ssize_t size) const
{
    uint64 needed = MessageWriter::flattenedSize(*this);
    // Never write what Unflatten would refuse to read back.
    if (needed > static_cast<uint64>(kMaxFlattenedSize))
        return B_BAD_VALUE;
    // The sign is tested before the cast, which would turn -1 into a huge capacity. A larger
    // buffer is accepted and its tail left untouched.
    if (buffer == nullptr || size < 0 || static_cast<uint64>(size) < needed)
        return B_BAD_VALUE;
    MessageWriter::write(*this, buffer);
    return B_OK;
}

status_t BMessage::Flatten(BDataIO* stream, ssize_t* size) const
{
    if (stream == nullptr)
        return B_BAD_VALUE;
    uint64 needed = MessageWriter::flattenedSize(*this);
    // Never write what Unflatten would refuse to read back.
    if (needed > static_cast<uint64>(kMaxFlattenedSize))
        return B_BAD_VALUE;
    std::vector<char> bytes(needed);
    MessageWriter::write(*this, bytes.data());
    size_t written = 0;
    while (written < bytes.size()) {
        // The stream may take fewer bytes than offered; the next turn offers the rest.
        ssize_t result = stream->Write(bytes.data() + written, bytes.size() - written);
        if (result < 0)
            return static_cast<status_t>(result);
        // Taking nothing would repeat the loop forever, so it counts as an error. Parts already
        // written aren't undone, and *size stays unset.
        if (result == 0)
            return B_IO_ERROR;
        written += static_cast<size_t>(result);
    }
    if (size != nullptr)
        *size = static_cast<ssize_t>(written);
    return B_OK;
}
