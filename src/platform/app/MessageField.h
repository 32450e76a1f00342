#pragma once

// The inside of a message field, shared by the files that implement BMessage. Not part of
// the platform's public headers.

#include "platform/app/Message.h"
#include "platform/app/MessageSmallBytes.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace message_detail {

// A field lives in one slot of its message's table for all its life, so the bytes that
// FindString and FindData hand out move only when the field itself changes.
struct Field
{
    // Most names fit inside the field; the largest ones (255 bytes) go to the heap.
    static const size_t kInlineName = 24;
    // Room for a rect, or a short string such as a class name, without a heap allocation.
    static const size_t kInlineBytes = 16;

    type_code type = 0;
    bool fixedSize = true;
    // Bytes per item of a fixed-size field.
    int32 itemSize = 0;
    int32 count = 0;
    // The name's hash, for the table's index.
    uint32 hash = 0;
    // The name and its NUL.
    SmallBytes<kInlineName> name;
    // The items back to back: fixed-size ones, or variable-size ones (strings keep their
    // NUL). Nested messages are kept as messages instead.
    SmallBytes<kInlineBytes> bytes;
    // Where each variable-size item but the last ends in bytes; a single item needs none.
    std::vector<size_t> itemEnds;
    std::vector<BMessage> messages;

    const char* nameText() const { return name.data(); }
    size_t nameLength() const { return name.size() - 1; }
    void setName(const char* text, size_t length)
    {
        name.resize(length + 1);
        copyBytes(name.data(), text, length);
        name.data()[length] = '\0';
    }

    const char* fixedItem(int32 index) const { return bytes.data() + index * itemSize; }
    char* fixedItem(int32 index) { return bytes.data() + index * itemSize; }

    // Whether the field keeps its items as given: all of that size, or each of its own size
    // when size is 0 (as in a field of nested messages).
    bool holds(size_t size) const
    {
        return size > 0 ? fixedSize && static_cast<size_t>(itemSize) == size : !fixedSize;
    }

    size_t itemStart(int32 index) const { return index == 0 ? 0 : itemEnds[index - 1]; }
    size_t itemEnd(int32 index) const
    {
        return index == count - 1 ? bytes.size() : itemEnds[index];
    }

    // The bytes of an item, of either size; nested messages are not bytes.
    std::string_view itemBytes(int32 index) const
    {
        if (fixedSize)
            return std::string_view(fixedItem(index), static_cast<size_t>(itemSize));
        size_t start = itemStart(index);
        return std::string_view(bytes.data() + start, itemEnd(index) - start);
    }

    // Adds an item, or overwrites the one at index, with bytes that the field holds.
    void append(const char* data, size_t size)
    {
        if (!fixedSize && count > 0)
            itemEnds.push_back(bytes.size());
        bytes.append(data, size);
        count++;
    }
    void replace(int32 index, const char* data, size_t size)
    {
        if (fixedSize) {
            std::memcpy(fixedItem(index), data, size);
            return;
        }
        size_t start = itemStart(index);
        size_t length = itemEnd(index) - start;
        bytes.splice(start, length, data, size);
        for (size_t i = index; i < itemEnds.size(); i++)
            itemEnds[i] = itemEnds[i] + size - length;
    }
    // Removes the item at index; the field keeps at least one.
    void erase(int32 index)
    {
        if (type == B_MESSAGE_TYPE) {
            messages.erase(messages.begin() + index);
        } else if (fixedSize) {
            bytes.erase(index * itemSize, itemSize);
        } else {
            size_t start = itemStart(index);
            size_t length = itemEnd(index) - start;
            bytes.erase(start, length);
            if (index == count - 1) {
                itemEnds.pop_back();
            } else {
                itemEnds.erase(itemEnds.begin() + index);
                for (size_t i = index; i < itemEnds.size(); i++)
                    itemEnds[i] -= length;
            }
        }
        count--;
    }
};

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
