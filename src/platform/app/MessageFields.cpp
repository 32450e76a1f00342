// The typed adding, finding and replacing of message fields.

#include "platform/app/Message.h"

#include "platform/app/MessageField.h"

#include <cstring>

using message_detail::decodeRef;
using message_detail::encodeRef;
using message_detail::isValidName;
using message_detail::isValidVariableItem;
using message_detail::requiredItemSize;

status_t BMessage::addFixed(const char* name, type_code type, const void* data, int32 size)
{
    if (!isValidName(name))
        return B_BAD_VALUE;
    Field* field = findField(name);
    if (field != nullptr) {
        if (field->type != type)
            return B_BAD_TYPE;
        if (!field->fixedSize || field->itemSize != size)
            return B_BAD_VALUE;
    } else {
        field = new Field;
        field->name = name;
        field->type = type;
        field->fixedSize = true;
        field->itemSize = size;
        mFields.push_back(field);
    }
    field->fixedData.append(static_cast<const char*>(data), size);
    field->count++;
    return B_OK;
}

status_t BMessage::addVariable(const char* name, type_code type, const char* data, size_t size)
{
    if (!isValidName(name))
        return B_BAD_VALUE;
    Field* field = findField(name);
    if (field != nullptr) {
        if (field->type != type)
            return B_BAD_TYPE;
        if (field->fixedSize)
            return B_BAD_VALUE;
    } else {
        field = new Field;
        field->name = name;
        field->type = type;
        field->fixedSize = false;
        mFields.push_back(field);
    }
    field->items.emplace_back(data, size);
    field->count++;
    return B_OK;
}

status_t BMessage::findFixed(const char* name, type_code type, int32 index, void* out,
                             int32 size) const
{
    status_t status;
    const Field* field = findItem(name, type, index, &status);
    if (field == nullptr)
        return status;
    if (!field->fixedSize || field->itemSize != size)
        return B_BAD_TYPE;
    std::memcpy(out, field->fixedItem(index), size);
    return B_OK;
}

status_t BMessage::replaceFixed(const char* name, type_code type, int32 index, const void* data,
                                int32 size)
{
    status_t status;
    Field* field = findItem(name, type, index, &status);
    if (field == nullptr)
        return status;
    if (!field->fixedSize || field->itemSize != size)
        return B_BAD_VALUE;
    std::memcpy(field->fixedItem(index), data, size);
    return B_OK;
}

status_t BMessage::replaceVariable(const char* name, type_code type, int32 index, const char* data,
                                   size_t size)
{
    status_t status;
    Field* field = findItem(name, type, index, &status);
    if (field == nullptr)
        return status;
    if (field->fixedSize || field->type == B_MESSAGE_TYPE)
        return B_BAD_VALUE;
    field->items[index].assign(data, size);
    return B_OK;
}

// Adding

status_t BMessage::AddBool(const char* name, bool value)
{
    uint8 byte = value ? 1 : 0;
    return addFixed(name, B_BOOL_TYPE, &byte, 1);
}

status_t BMessage::AddInt8(const char* name, int8 value)
{
    return addFixed(name, B_INT8_TYPE, &value, sizeof(value));
}

status_t BMessage::AddInt16(const char* name, int16 value)
{
    return addFixed(name, B_INT16_TYPE, &value, sizeof(value));
}

status_t BMessage::AddInt32(const char* name, int32 value)
{
    return addFixed(name, B_INT32_TYPE, &value, sizeof(value));
}

status_t BMessage::AddInt64(const char* name, int64 value)
{
    return addFixed(name, B_INT64_TYPE, &value, sizeof(value));
}

status_t BMessage::AddFloat(const char* name, float value)
{
    return addFixed(name, B_FLOAT_TYPE, &value, sizeof(value));
}

status_t BMessage::AddDouble(const char* name, double value)
{
    return addFixed(name, B_DOUBLE_TYPE, &value, sizeof(value));
}

status_t BMessage::AddString(const char* name, const char* value)
{
    if (value == nullptr)
        return B_BAD_VALUE;
    return addVariable(name, B_STRING_TYPE, value, std::strlen(value) + 1);
}

status_t BMessage::AddString(const char* name, const std::string& value)
{
    return AddString(name, value.c_str());
}

status_t BMessage::AddPointer(const char* name, const void* pointer)
{
    uint64 address = reinterpret_cast<uintptr_t>(pointer);
    return addFixed(name, B_POINTER_TYPE, &address, sizeof(address));
}

status_t BMessage::AddRect(const char* name, BRect rect)
{
    float values[4] = {rect.left, rect.top, rect.right, rect.bottom};
    return addFixed(name, B_RECT_TYPE, values, sizeof(values));
}

status_t BMessage::AddPoint(const char* name, BPoint point)
{
    float values[2] = {point.x, point.y};
    return addFixed(name, B_POINT_TYPE, values, sizeof(values));
}

status_t BMessage::AddMessage(const char* name, const BMessage* message)
{
    if (!isValidName(name) || message == nullptr)
        return B_BAD_VALUE;
    // Copied first: the message may be this one, which the new field would change.
    BMessage copy(*message);
    Field* field = findField(name);
    if (field != nullptr) {
        if (field->type != B_MESSAGE_TYPE)
            return B_BAD_TYPE;
    } else {
        field = new Field;
        field->name = name;
        field->type = B_MESSAGE_TYPE;
        field->fixedSize = false;
        mFields.push_back(field);
    }
    field->messages.push_back(std::move(copy));
    field->count++;
    return B_OK;
}

status_t BMessage::AddRef(const char* name, const entry_ref* ref)
{
    if (ref == nullptr)
        return B_BAD_VALUE;
    std::string bytes = encodeRef(*ref);
    return addVariable(name, B_REF_TYPE, bytes.data(), bytes.size());
}

status_t BMessage::AddData(const char* name, type_code type, const void* data, ssize_t numBytes,
                           bool isFixedSize, int32)
{
    if (numBytes < 0 || (data == nullptr && numBytes > 0) || numBytes > kMaxFlattenedSize)
        return B_BAD_VALUE;
    const char* bytes = static_cast<const char*>(data);
    if (type == B_MESSAGE_TYPE) {
        BMessage message;
        status_t status = message.Unflatten(bytes, numBytes);
        if (status != B_OK)
            return status;
        return AddMessage(name, &message);
    }
    int32 required = requiredItemSize(type);
    if (required < 0 || (required == 0 && !isFixedSize)) {
        if (!isValidVariableItem(type, bytes, numBytes))
            return B_BAD_VALUE;
        return addVariable(name, type, bytes, numBytes);
    }
    if ((required > 0 && numBytes != required) || numBytes == 0)
        return B_BAD_VALUE;
    return addFixed(name, type, bytes, static_cast<int32>(numBytes));
}

// Finding

status_t BMessage::FindBool(const char* name, bool* value) const
{
    return FindBool(name, 0, value);
}

status_t BMessage::FindBool(const char* name, int32 index, bool* value) const
{
    uint8 byte = 0;
    status_t status = findFixed(name, B_BOOL_TYPE, index, &byte, 1);
    if (status == B_OK)
        *value = byte != 0;
    return status;
}

status_t BMessage::FindInt8(const char* name, int8* value) const
{
    return findFixed(name, B_INT8_TYPE, 0, value, sizeof(*value));
}

status_t BMessage::FindInt8(const char* name, int32 index, int8* value) const
{
    return findFixed(name, B_INT8_TYPE, index, value, sizeof(*value));
}

status_t BMessage::FindInt16(const char* name, int16* value) const
{
    return findFixed(name, B_INT16_TYPE, 0, value, sizeof(*value));
}

status_t BMessage::FindInt16(const char* name, int32 index, int16* value) const
{
    return findFixed(name, B_INT16_TYPE, index, value, sizeof(*value));
}

status_t BMessage::FindInt32(const char* name, int32* value) const
{
    return findFixed(name, B_INT32_TYPE, 0, value, sizeof(*value));
}

status_t BMessage::FindInt32(const char* name, int32 index, int32* value) const
{
    return findFixed(name, B_INT32_TYPE, index, value, sizeof(*value));
}

status_t BMessage::FindInt64(const char* name, int64* value) const
{
    return findFixed(name, B_INT64_TYPE, 0, value, sizeof(*value));
}

status_t BMessage::FindInt64(const char* name, int32 index, int64* value) const
{
    return findFixed(name, B_INT64_TYPE, index, value, sizeof(*value));
}

status_t BMessage::FindFloat(const char* name, float* value) const
{
    return findFixed(name, B_FLOAT_TYPE, 0, value, sizeof(*value));
}

status_t BMessage::FindFloat(const char* name, int32 index, float* value) const
{
    return findFixed(name, B_FLOAT_TYPE, index, value, sizeof(*value));
}

status_t BMessage::FindDouble(const char* name, double* value) const
{
    return findFixed(name, B_DOUBLE_TYPE, 0, value, sizeof(*value));
}

status_t BMessage::FindDouble(const char* name, int32 index, double* value) const
{
    return findFixed(name, B_DOUBLE_TYPE, index, value, sizeof(*value));
}

status_t BMessage::FindString(const char* name, const char** value) const
{
    return FindString(name, 0, value);
}

status_t BMessage::FindString(const char* name, int32 index, const char** value) const
{
    status_t status;
    const Field* field = findItem(name, B_STRING_TYPE, index, &status);
    if (field == nullptr)
        return status;
    *value = field->items[index].c_str();
    return B_OK;
}

status_t BMessage::FindString(const char* name, std::string* value) const
{
    return FindString(name, 0, value);
}

status_t BMessage::FindString(const char* name, int32 index, std::string* value) const
{
    const char* text = nullptr;
    status_t status = FindString(name, index, &text);
    if (status == B_OK)
        value->assign(text);
    return status;
}

status_t BMessage::FindPointer(const char* name, void** pointer) const
{
    return FindPointer(name, 0, pointer);
}

status_t BMessage::FindPointer(const char* name, int32 index, void** pointer) const
{
    uint64 address = 0;
    status_t status = findFixed(name, B_POINTER_TYPE, index, &address, sizeof(address));
    if (status == B_OK)
        *pointer = reinterpret_cast<void*>(static_cast<uintptr_t>(address));
    return status;
}

status_t BMessage::FindRect(const char* name, BRect* rect) const
{
    return FindRect(name, 0, rect);
}

status_t BMessage::FindRect(const char* name, int32 index, BRect* rect) const
{
    float values[4];
    status_t status = findFixed(name, B_RECT_TYPE, index, values, sizeof(values));
    if (status == B_OK)
        rect->Set(values[0], values[1], values[2], values[3]);
    return status;
}

status_t BMessage::FindPoint(const char* name, BPoint* point) const
{
    return FindPoint(name, 0, point);
}

status_t BMessage::FindPoint(const char* name, int32 index, BPoint* point) const
{
    float values[2];
    status_t status = findFixed(name, B_POINT_TYPE, index, values, sizeof(values));
    if (status == B_OK)
        *point = BPoint(values[0], values[1]);
    return status;
}

status_t BMessage::FindMessage(const char* name, BMessage* message) const
{
    return FindMessage(name, 0, message);
}

status_t BMessage::FindMessage(const char* name, int32 index, BMessage* message) const
{
    if (message == nullptr)
        return B_BAD_VALUE;
    status_t status;
    const Field* field = findItem(name, B_MESSAGE_TYPE, index, &status);
    if (field == nullptr)
        return status;
    // Copied first: message may be this one, which owns the source.
    BMessage copy(field->messages[index]);
    *message = std::move(copy);
    return B_OK;
}

status_t BMessage::FindRef(const char* name, entry_ref* ref) const
{
    return FindRef(name, 0, ref);
}

status_t BMessage::FindRef(const char* name, int32 index, entry_ref* ref) const
{
    status_t status;
    const Field* field = findItem(name, B_REF_TYPE, index, &status);
    if (field == nullptr)
        return status;
    const std::string& bytes = field->items[index];
    entry_ref found;
    if (!decodeRef(bytes.data(), bytes.size(), &found))
        return B_BAD_DATA;
    *ref = std::move(found);
    return B_OK;
}

status_t BMessage::FindData(const char* name, type_code type, const void** data,
                            ssize_t* numBytes) const
{
    return FindData(name, type, 0, data, numBytes);
}

status_t BMessage::FindData(const char* name, type_code type, int32 index, const void** data,
                            ssize_t* numBytes) const
{
    status_t status;
    const Field* field = findItem(name, type, index, &status);
    if (field == nullptr)
        return status;
    // Nested messages are kept as messages, not as bytes: FindMessage reads them.
    if (field->type == B_MESSAGE_TYPE)
        return B_BAD_TYPE;
    if (field->fixedSize) {
        *data = field->fixedItem(index);
        *numBytes = field->itemSize;
    } else {
        *data = field->items[index].data();
        *numBytes = static_cast<ssize_t>(field->items[index].size());
    }
    return B_OK;
}

// Testing

bool BMessage::HasBool(const char* name, int32 index) const
{
    return HasData(name, B_BOOL_TYPE, index);
}

bool BMessage::HasInt8(const char* name, int32 index) const
{
    return HasData(name, B_INT8_TYPE, index);
}

bool BMessage::HasInt16(const char* name, int32 index) const
{
    return HasData(name, B_INT16_TYPE, index);
}

bool BMessage::HasInt32(const char* name, int32 index) const
{
    return HasData(name, B_INT32_TYPE, index);
}

bool BMessage::HasInt64(const char* name, int32 index) const
{
    return HasData(name, B_INT64_TYPE, index);
}

bool BMessage::HasFloat(const char* name, int32 index) const
{
    return HasData(name, B_FLOAT_TYPE, index);
}

bool BMessage::HasDouble(const char* name, int32 index) const
{
    return HasData(name, B_DOUBLE_TYPE, index);
}

bool BMessage::HasString(const char* name, int32 index) const
{
    return HasData(name, B_STRING_TYPE, index);
}

bool BMessage::HasPointer(const char* name, int32 index) const
{
    return HasData(name, B_POINTER_TYPE, index);
}

bool BMessage::HasRect(const char* name, int32 index) const
{
    return HasData(name, B_RECT_TYPE, index);
}

bool BMessage::HasPoint(const char* name, int32 index) const
{
    return HasData(name, B_POINT_TYPE, index);
}

bool BMessage::HasMessage(const char* name, int32 index) const
{
    return HasData(name, B_MESSAGE_TYPE, index);
}

bool BMessage::HasRef(const char* name, int32 index) const
{
    return HasData(name, B_REF_TYPE, index);
}

bool BMessage::HasData(const char* name, type_code type, int32 index) const
{
    status_t status;
    return findItem(name, type, index, &status) != nullptr;
}

// Replacing

status_t BMessage::ReplaceBool(const char* name, bool value)
{
    return ReplaceBool(name, 0, value);
}

status_t BMessage::ReplaceBool(const char* name, int32 index, bool value)
{
    uint8 byte = value ? 1 : 0;
    return replaceFixed(name, B_BOOL_TYPE, index, &byte, 1);
}

status_t BMessage::ReplaceInt8(const char* name, int8 value)
{
    return replaceFixed(name, B_INT8_TYPE, 0, &value, sizeof(value));
}

status_t BMessage::ReplaceInt16(const char* name, int16 value)
{
    return replaceFixed(name, B_INT16_TYPE, 0, &value, sizeof(value));
}

status_t BMessage::ReplaceInt16(const char* name, int32 index, int16 value)
{
    return replaceFixed(name, B_INT16_TYPE, index, &value, sizeof(value));
}

status_t BMessage::ReplaceInt32(const char* name, int32 value)
{
    return replaceFixed(name, B_INT32_TYPE, 0, &value, sizeof(value));
}

status_t BMessage::ReplaceInt32(const char* name, int32 index, int32 value)
{
    return replaceFixed(name, B_INT32_TYPE, index, &value, sizeof(value));
}

status_t BMessage::ReplaceInt64(const char* name, int64 value)
{
    return replaceFixed(name, B_INT64_TYPE, 0, &value, sizeof(value));
}

status_t BMessage::ReplaceFloat(const char* name, float value)
{
    return replaceFixed(name, B_FLOAT_TYPE, 0, &value, sizeof(value));
}

status_t BMessage::ReplaceFloat(const char* name, int32 index, float value)
{
    return replaceFixed(name, B_FLOAT_TYPE, index, &value, sizeof(value));
}

status_t BMessage::ReplaceDouble(const char* name, double value)
{
    return replaceFixed(name, B_DOUBLE_TYPE, 0, &value, sizeof(value));
}

status_t BMessage::ReplaceString(const char* name, const char* value)
{
    return ReplaceString(name, 0, value);
}

status_t BMessage::ReplaceString(const char* name, int32 index, const char* value)
{
    if (value == nullptr)
        return B_BAD_VALUE;
    return replaceVariable(name, B_STRING_TYPE, index, value, std::strlen(value) + 1);
}

status_t BMessage::ReplacePointer(const char* name, const void* pointer)
{
    uint64 address = reinterpret_cast<uintptr_t>(pointer);
    return replaceFixed(name, B_POINTER_TYPE, 0, &address, sizeof(address));
}

status_t BMessage::ReplaceRect(const char* name, BRect rect)
{
    float values[4] = {rect.left, rect.top, rect.right, rect.bottom};
    return replaceFixed(name, B_RECT_TYPE, 0, values, sizeof(values));
}

status_t BMessage::ReplacePoint(const char* name, BPoint point)
{
    float values[2] = {point.x, point.y};
    return replaceFixed(name, B_POINT_TYPE, 0, values, sizeof(values));
}

status_t BMessage::ReplaceMessage(const char* name, const BMessage* message)
{
    if (message == nullptr)
        return B_BAD_VALUE;
    status_t status;
    Field* field = findItem(name, B_MESSAGE_TYPE, 0, &status);
    if (field == nullptr)
        return status;
    BMessage copy(*message);
    field->messages[0] = std::move(copy);
    return B_OK;
}

status_t BMessage::ReplaceRef(const char* name, const entry_ref* ref)
{
    if (ref == nullptr)
        return B_BAD_VALUE;
    std::string bytes = encodeRef(*ref);
    return replaceVariable(name, B_REF_TYPE, 0, bytes.data(), bytes.size());
}

status_t BMessage::ReplaceData(const char* name, type_code type, const void* data, ssize_t numBytes)
{
    return ReplaceData(name, type, 0, data, numBytes);
}

status_t BMessage::ReplaceData(const char* name, type_code type, int32 index, const void* data,
                               ssize_t numBytes)
{
    if (numBytes < 0 || (data == nullptr && numBytes > 0) || numBytes > kMaxFlattenedSize)
        return B_BAD_VALUE;
    const char* bytes = static_cast<const char*>(data);
    status_t status;
    Field* field = findItem(name, type, index, &status);
    if (field == nullptr)
        return status;
    if (field->type == B_MESSAGE_TYPE) {
        BMessage message;
        status = message.Unflatten(bytes, numBytes);
        if (status != B_OK)
            return status;
        field->messages[index] = std::move(message);
        return B_OK;
    }
    if (field->fixedSize)
        return replaceFixed(name, type, index, bytes, static_cast<int32>(numBytes));
    if (!isValidVariableItem(field->type, bytes, numBytes))
        return B_BAD_VALUE;
    return replaceVariable(name, type, index, bytes, numBytes);
}
