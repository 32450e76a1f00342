#pragma once

// The inside of a message field, shared by the files that implement BMessage. Not part of
// the platform's public headers.

#include "platform/app/Message.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

struct BMessage::Field
{
    std::string name;
    type_code type = 0;
    bool fixedSize = true;
    // Bytes per item of a fixed-size field.
    int32 itemSize = 0;
    int32 count = 0;
    // Fixed-size items back to back; the short string buffer keeps small fields off the heap.
    std::string fixedData;
    // Items of a variable-size field (strings keep their NUL), except nested messages.
    std::vector<std::string> items;
    std::vector<BMessage> messages;

    const char* fixedItem(int32 index) const { return fixedData.data() + index * itemSize; }
    char* fixedItem(int32 index) { return &fixedData[index * itemSize]; }

    // Whether the field keeps its items as given: all of that size, or each of its own size
    // when size is 0 (as in a field of nested messages).
    bool holds(size_t size) const
    {
        return size > 0 ? fixedSize && static_cast<size_t>(itemSize) == size : !fixedSize;
    }

    // The bytes of an item, of either size; nested messages are not bytes.
    std::string_view itemBytes(int32 index) const
    {
        if (fixedSize)
            return std::string_view(fixedItem(index), static_cast<size_t>(itemSize));
        return items[index];
    }

    // Adds an item, or overwrites the one at index, with bytes that the field holds.
    void append(const char* data, size_t size)
    {
        if (fixedSize)
            fixedData.append(data, size);
        else
            items.emplace_back(data, size);
        count++;
    }
    void replace(int32 index, const char* data, size_t size)
    {
        if (fixedSize)
            std::memcpy(fixedItem(index), data, size);
        else
            items[index].assign(data, size);
    }
};

namespace message_detail {

// Field names are 1 to 255 bytes long: the flattened form keeps their length in one byte.
inline bool isValidName(const char* name)
{
    return name != nullptr && name[0] != '\0' && std::strlen(name) <= 255;
}

// The item size that a fixed-size type must have, 0 for types of any size, -1 for types that
// are always variable-size.
constexpr int32 requiredItemSize(type_code type)
{
    switch (type) {
    case B_BOOL_TYPE:
    case B_INT8_TYPE:
        return 1;
    case B_INT16_TYPE:
        return 2;
    case B_INT32_TYPE:
    case B_FLOAT_TYPE:
    case B_TIME_TYPE:
        return 4;
    case B_INT64_TYPE:
    case B_DOUBLE_TYPE:
    case B_POINTER_TYPE:
    case B_POINT_TYPE:
        return 8;
    case B_RECT_TYPE:
        return 16;
    case B_STRING_TYPE:
    case B_MIME_STRING_TYPE:
    case B_MESSAGE_TYPE:
    case B_REF_TYPE:
        return -1;
    default:
        return 0;
    }
}

// Whether bytes form a valid item of a variable-size type: strings end with their NUL,
// entry references hold a directory and a name, each ending with a NUL.
bool isValidVariableItem(type_code type, const char* data, size_t size);

// Our layout of an entry reference inside a message.
std::string encodeRef(const entry_ref& ref);
bool decodeRef(const char* data, size_t size, entry_ref* ref);

} // namespace message_detail
