#pragma once

// The inside of a message field, shared by the files that implement BMessage. Not part of
// the platform's public headers.

#include "platform/app/Message.h"

#include <cstring>
#include <string>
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
};

namespace message_detail {

// Field names are 1 to 255 bytes long: the flattened form keeps their length in one byte.
inline bool isValidName(const char* name)
{
    return name != nullptr && name[0] != '\0' && std::strlen(name) <= 255;
}

// The item size that a fixed-size type must have, 0 for types of any size, -1 for types that
// are always variable-size.
int32 requiredItemSize(type_code type);

// Whether bytes form a valid item of a variable-size type: strings end with their NUL,
// entry references hold a directory and a name, each ending with a NUL.
bool isValidVariableItem(type_code type, const char* data, size_t size);

// Our layout of an entry reference inside a message.
std::string encodeRef(const entry_ref& ref);
bool decodeRef(const char* data, size_t size, entry_ref* ref);

} // namespace message_detail
