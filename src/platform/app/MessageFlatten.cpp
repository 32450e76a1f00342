// Writing a message in the R5 flattened format, little-endian.

#include "platform/app/Message.h"

#include "platform/app/MessageField.h"
#include "platform/app/MessageFormat.h"
#include "platform/support/DataIO.h"

#include <cstring>
#include <vector>

using namespace message_format;

class MessageWriter
{
public:
    static uint64 flattenedSize(const BMessage& message);
    static char* write(const BMessage& message, char* out);

private:
    static uint64 dataSize(const BMessage::Field& field);
    static char* writeField(const BMessage::Field& field, char* out);
    static char* writeItem(const char* data, uint32 length, char* out);

    static char* putByte(uint8 value, char* out)
    {
        *out = static_cast<char>(value);
        return out + 1;
    }
    static char* putInt32(uint32 value, char* out)
    {
        std::memcpy(out, &value, 4);
        return out + 4;
    }
};

uint64 MessageWriter::dataSize(const BMessage::Field& field)
{
    if (field.fixedSize)
        return static_cast<uint64>(field.count) * field.itemSize;
    uint64 size = 0;
    if (field.type == B_MESSAGE_TYPE) {
        for (const BMessage& message : field.messages)
            size += paddedItemSize(flattenedSize(message));
    } else {
        for (const std::string& item : field.items)
            size += paddedItemSize(item.size());
    }
    return size;
}

uint64 MessageWriter::flattenedSize(const BMessage& message)
{
    uint64 size = kHeaderSize + 1;
    for (const BMessage::Field* field : message.mFields) {
        uint64 data = dataSize(*field);
        bool mini = isMini(data, field->count);
        size += 1 + 4 + 1 + field->name.size() + data;
        if (field->count != 1)
            size += mini ? 1 : 4;
        size += mini ? 1 : 4;
    }
    return size;
}

char* MessageWriter::writeItem(const char* data, uint32 length, char* out)
{
    out = putInt32(length, out);
    std::memcpy(out, data, length);
    size_t padding = paddedItemSize(length) - 4 - length;
    std::memset(out + length, 0, padding);
    return out + length + padding;
}

char* MessageWriter::writeField(const BMessage::Field& field, char* out)
{
    uint64 data = dataSize(field);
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
    if (!single)
        out = mini ? putByte(static_cast<uint8>(field.count), out) : putInt32(field.count, out);
    out = mini ? putByte(static_cast<uint8>(data), out) : putInt32(static_cast<uint32>(data), out);
    out = putByte(static_cast<uint8>(field.name.size()), out);
    std::memcpy(out, field.name.data(), field.name.size());
    out += field.name.size();

    if (field.fixedSize) {
        std::memcpy(out, field.fixedData.data(), field.fixedData.size());
        return out + field.fixedData.size();
    }
    if (field.type == B_MESSAGE_TYPE) {
        for (const BMessage& message : field.messages) {
            uint32 length = static_cast<uint32>(flattenedSize(message));
            out = putInt32(length, out);
            char* end = write(message, out);
            size_t padding = paddedItemSize(length) - 4 - length;
            std::memset(end, 0, padding);
            out = end + padding;
        }
        return out;
    }
    for (const std::string& item : field.items)
        out = writeItem(item.data(), static_cast<uint32>(item.size()), out);
    return out;
}

char* MessageWriter::write(const BMessage& message, char* out)
{
    char* start = out;
    out = putInt32(kMagic, out);
    out += 4; // the checksum, once the rest of the header is known
    out = putInt32(static_cast<uint32>(flattenedSize(message)), out);
    out = putInt32(message.what, out);
    out = putByte(kHeaderAlwaysSet, out);
    uint32 sum = headerChecksum(reinterpret_cast<const uint8*>(start) + 8, kHeaderSize - 8);
    putInt32(sum, start + 4);
    for (const BMessage::Field* field : message.mFields)
        out = writeField(*field, out);
    return putByte(0, out);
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
        ssize_t result = stream->Write(bytes.data() + written, bytes.size() - written);
        if (result < 0)
            return static_cast<status_t>(result);
        if (result == 0)
            return B_IO_ERROR;
        written += static_cast<size_t>(result);
    }
    if (size != nullptr)
        *size = static_cast<ssize_t>(written);
    return B_OK;
}
