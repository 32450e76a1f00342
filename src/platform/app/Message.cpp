/*
 * Stores a code and a list of named fields, each holding one or more items of a single type.
 * Lookups go through findField, and findItem adds the type and index checks that item access
 * needs. Removing the last item removes the field, so a name does not linger with a count of zero.
 * Changes to the fields happen without any locking here.
 */
#include "platform/app/Message.h"

#include "platform/app/MessageField.h"

#include <cstring>

BMessage::BMessage() = default;

BMessage::BMessage(uint32 code) : what(code) {}

BMessage::BMessage(const BMessage& other) : what(other.what), mFields(other.mFields) {}

BMessage& BMessage::operator=(const BMessage& other)
{
    if (this != &other) {
        // The copy is completed before this message changes, so a copy that throws leaves it as it
        // was; the move that follows cannot throw.
        BMessage copy(other);
        *this = std::move(copy);
    }
    return *this;
}

BMessage::BMessage(BMessage&& other) noexcept : what(other.what), mFields(std::move(other.mFields))
{
}

BMessage& BMessage::operator=(BMessage&& other) noexcept
{
    if (this != &other) {
        what = other.what;
        mFields = std::move(other.mFields);
    }
    return *this;
}

BMessage::~BMessage() = default;

// The name must not be null, because strlen reads it; callers test that first.
BMessage::Field* BMessage::findField(const char* name) const
{
    return mFields.find(message_detail::FieldName(name, std::strlen(name)));
}

// Sets status on every path, and the first failing check decides it: null name, unknown name,
// wrong type, then bad index.
BMessage::Field* BMessage::findItem(const char* name, type_code type, int32 index,
                                    status_t* status) const
{
    if (name == nullptr) {
        *status = B_BAD_VALUE;
        return nullptr;
    }
    Field* field = findField(name);
    if (field == nullptr) {
        *status = B_NAME_NOT_FOUND;
        return nullptr;
    }
    if (type != B_ANY_TYPE && field->type != type) {
        *status = B_BAD_TYPE;
        return nullptr;
    }
    if (index < 0 || index >= field->count) {
        *status = B_BAD_INDEX;
        return nullptr;
    }
    *status = B_OK;
    return field;
}

status_t BMessage::GetInfo(const char* name, type_code* type, int32* count) const
{
    if (name == nullptr)
        return B_BAD_VALUE;
    const Field* field = findField(name);
    if (field == nullptr)
        return B_NAME_NOT_FOUND;
    if (type != nullptr)
        *type = field->type;
    if (count != nullptr)
        *count = field->count;
    return B_OK;
}

status_t BMessage::GetInfo(const char* name, type_code* type, bool* fixedSize) const
{
    // The cast selects the overload that takes an item count; a bare nullptr would fit the bool
    // pointer as well.
    status_t status = GetInfo(name, type, static_cast<int32*>(nullptr));
    if (status == B_OK && fixedSize != nullptr)
        *fixedSize = findField(name)->fixedSize;
    return status;
}

status_t BMessage::GetInfo(type_code type, int32 index, const char** name, type_code* foundType,
                           int32* count) const
{
    if (index < 0)
        return B_BAD_INDEX;
    int32 seen = 0;
    for (const Field* field : mFields) {
        if (type != B_ANY_TYPE && field->type != type)
            continue;
        // Index counts only fields of the wanted type. With fields of types A, B, A, asking for
        // type A at index 1 skips B and finds the third field.
        if (seen++ == index) {
            if (name != nullptr)
                *name = field->nameText();
            if (foundType != nullptr)
                *foundType = field->type;
            if (count != nullptr)
                *count = field->count;
            return B_OK;
        }
    }
    // Reached when the index was not found: no matching field at all gives B_BAD_TYPE, while two
    // matches and index 2 give B_BAD_INDEX.
    return seen == 0 ? B_BAD_TYPE : B_BAD_INDEX;
}

int32 BMessage::CountNames(type_code type) const
{
    int32 names = 0;
    for (const Field* field : mFields) {
        if (type == B_ANY_TYPE || field->type == type)
            names++;
    }
    return names;
}

bool BMessage::IsEmpty() const
{
    return mFields.empty();
}

status_t BMessage::RemoveName(const char* name)
{
    if (name == nullptr)
        return B_BAD_VALUE;
    const Field* field = findField(name);
    if (field == nullptr)
        return B_NAME_NOT_FOUND;
    // Removal works by position, so the list is searched again for the field that the name lookup
    // found.
    for (size_t i = 0; i < mFields.size(); i++) {
        if (mFields.at(i) == field) {
            mFields.remove(i);
            break;
        }
    }
    return B_OK;
}

status_t BMessage::RemoveData(const char* name, int32 index)
{
    status_t status;
    // Any type is accepted, so only the name and the index can fail.
    Field* field = findItem(name, B_ANY_TYPE, index, &status);
    if (field == nullptr)
        return status;
    if (field->count == 1)
        return RemoveName(name);
    field->erase(index);
    return B_OK;
}

status_t BMessage::MakeEmpty()
{
    mFields.clear();
    return B_OK;
}
