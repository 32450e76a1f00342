/*
 * Validates variable-size message items and packs an entry_ref as directory, NUL, name, NUL, the
 * form that decodeRef takes apart again.
 */
#include "platform/app/MessageField.h"

namespace message_detail {

bool isValidVariableItem(type_code type, const char* data, size_t size)
{
    switch (type) {
    case B_STRING_TYPE:
    case B_MIME_STRING_TYPE:
        return size > 0 && data[size - 1] == '\0';
    case B_REF_TYPE: {
        entry_ref ref;
        return decodeRef(data, size, &ref);
    }
    default:
        return true;
    }
}

std::string encodeRef(const entry_ref& ref)
{
    std::string bytes;
    bytes.reserve(ref.directory.size() + ref.name.size() + 2);
    // Stops at the first NUL, since a third one in the bytes would make decodeRef refuse them.
    bytes.append(ref.directory.c_str(), std::strlen(ref.directory.c_str()));
    bytes.push_back('\0');
    bytes.append(ref.name.c_str(), std::strlen(ref.name.c_str()));
    bytes.push_back('\0');
    return bytes;
}

bool decodeRef(const char* data, size_t size, entry_ref* ref)
{
    if (size < 2 || data[size - 1] != '\0')
        return false;
    const char* split = static_cast<const char*>(std::memchr(data, '\0', size));
    size_t directoryLength = split - data;
    size_t nameLength = size - directoryLength - 2;
    // When the only NUL is the last of 3 bytes, directoryLength is 2 and nameLength wraps below
    // zero; 2 + 1 >= 3 returns before memchr could use it.
    if (directoryLength + 1 >= size || std::memchr(split + 1, '\0', nameLength) != nullptr)
        return false;
    ref->directory.assign(data, directoryLength);
    ref->name.assign(split + 1, nameLength);
    return true;
}

} // namespace message_detail
