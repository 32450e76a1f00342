// The typed adding, finding and replacing of message fields.
//
// Each typed call (AddInt32, FindRect, ReplaceString...) is one call to the template of its
// family, and the templates take what differs between the types from a table: one row per
// type code, saying how the value its calls pass is stored as an item and read back. How
// large the items are is the format's own table (requiredItemSize), so no row repeats it.
// Nested messages are kept as messages, not as bytes, and have calls of their own.

#include "platform/app/Message.h"

#include "platform/app/MessageField.h"

#include <array>
#include <cstring>
#include <string_view>
#include <type_traits>

using message_detail::decodeRef;
using message_detail::encodeRef;
using message_detail::isValidName;
using message_detail::isValidVariableItem;
using message_detail::requiredItemSize;

namespace {

// The table of value types. A row has
//   kType                  its type code;
//   Item                   an item's bytes as made from a value: an array of the item size
//                          for the types whose items all have one size;
//   store(value, &item)    false for a value that cannot be stored (a null string);
//   read(bytes, &value)    the status, B_OK when the value was set.

// A value whose item is its own bytes.
template <type_code Type, typename T> struct PlainValue
{
    static_assert(std::is_trivially_copyable<T>::value, "the item is the value's bytes");
    static constexpr type_code kType = Type;
    using Item = std::array<char, sizeof(T)>;
    static bool store(const T& value, Item* item)
    {
        // The item is the value as it lies in this process's memory, in its byte order; nothing is
        // converted here.
        std::memcpy(item->data(), &value, sizeof(T));
        return true;
    }
    static status_t read(std::string_view item, T* value)
    {
        // A copy rather than a cast, so the item's bytes need no particular alignment. It takes
        // sizeof(T) bytes without looking at the item's length, so the caller must have checked
        // the size first, as findValue does with holds.
        std::memcpy(value, item.data(), sizeof(T));
        return B_OK;
    }
};

using Int8Value = PlainValue<B_INT8_TYPE, int8>;
using Int16Value = PlainValue<B_INT16_TYPE, int16>;
using Int32Value = PlainValue<B_INT32_TYPE, int32>;
using Int64Value = PlainValue<B_INT64_TYPE, int64>;
using FloatValue = PlainValue<B_FLOAT_TYPE, float>;
using DoubleValue = PlainValue<B_DOUBLE_TYPE, double>;
// Four floats: left, top, right, bottom.
using RectValue = PlainValue<B_RECT_TYPE, BRect>;
// Two floats: x, y.
using PointValue = PlainValue<B_POINT_TYPE, BPoint>;

// One byte, 1 for true; any byte but 0 reads as true.
struct BoolValue : PlainValue<B_BOOL_TYPE, uint8>
{
    // The row is built on uint8, not bool, because an item added as raw data may hold any byte,
    // and copying a byte such as 2 straight into a bool would not give a valid bool. Values stored
    // here are always 0 or 1.
    static bool store(bool value, Item* item) { return PlainValue::store(value ? 1 : 0, item); }
    static status_t read(std::string_view item, bool* value)
    {
        *value = item[0] != 0;
        return B_OK;
    }
};

// The address, 64 bits wide whatever the process.
struct PointerValue : PlainValue<B_POINTER_TYPE, uint64>
{
    // A null pointer is a value like any other and is stored as address 0, unlike a null string or
    // reference, which is refused. Only the address is kept: the message neither copies nor owns
    // what it points to.
    static bool store(const void* pointer, Item* item)
    {
        return PlainValue::store(reinterpret_cast<uintptr_t>(pointer), item);
    }
    static status_t read(std::string_view item, void** pointer)
    {
        uint64 address;
        // Read at the full 64 bits first and narrowed to the process's pointer size afterwards;
        // copying 8 bytes straight into a 4-byte pointer would write past it.
        PlainValue::read(item, &address);
        *pointer = reinterpret_cast<void*>(static_cast<uintptr_t>(address));
        return B_OK;
    }
};

// The text and its NUL, which the item's length counts. Read as a pointer, the text stays
// owned by the message.
struct StringValue
{
    // Strings under B_MIME_STRING_TYPE are not reached through this row, since findItem is asked
    // for this type code; they go through the calls for raw data.
    static constexpr type_code kType = B_STRING_TYPE;
    using Item = std::string_view;
    // The item is only a view of the caller's text, which must stay alive until the field has
    // taken the bytes. "abc" makes an item of 4 bytes, and an empty string one of 1 byte, so a
    // string item is never empty.
    static bool store(const char* text, Item* item)
    {
        if (text == nullptr)
            return false;
        *item = Item(text, std::strlen(text) + 1);
        return true;
    }
    // The type of the out argument picks between the two forms of read: this one hands out an
    // address inside the field, the next one makes a copy.
    static status_t read(std::string_view item, const char** text)
    {
        *text = item.data();
        return B_OK;
    }
    static status_t read(std::string_view item, std::string* text)
    {
        // Assigned from the bare pointer, so the copy ends before the first NUL and the stored
        // terminator does not become part of the string. This relies on each string item ending
        // with its NUL.
        text->assign(item.data());
        return B_OK;
    }
};

// Our own layout of a directory and a name.
struct RefValue
{
    static constexpr type_code kType = B_REF_TYPE;
    using Item = std::string;
    // Unlike a string's item, this one owns its bytes, as the encoded form exists nowhere else.
    static bool store(const entry_ref* ref, Item* item)
    {
        if (ref == nullptr)
            return false;
        *item = encodeRef(*ref);
        return true;
    }
    static status_t read(std::string_view item, entry_ref* ref)
    {
        // Decoded into a local first, so that a failure leaves the caller's reference as it was.
        entry_ref found;
        if (!decodeRef(item.data(), item.size(), &found))
            return B_BAD_DATA;
        *ref = std::move(found);
        return B_OK;
    }
};

// The size of a row's items, 0 when each has its own size.
template <typename Value> constexpr size_t itemSizeOf()
{
    // Worked out at compile time: the Int32Value row gives 4, while StringValue gets -1 from the
    // format's table and so gives 0. A type for which the table answers 0 cannot have a row,
    // because no Item has a size of 0 and the assertion would fail.
    constexpr int32 size = requiredItemSize(Value::kType);
    static_assert(size < 0 || size == sizeof(typename Value::Item),
                  "a row's item has the size the format gives its type");
    return size < 0 ? 0 : static_cast<size_t>(size);
}

} // namespace

BMessage::Field* BMessage::fieldToAdd(const char* name, type_code type, size_t itemSize,
                                      status_t* status)
{
    // Checked before the key is made, because measuring and hashing need a name that is not null,
    // and the flattened form has one byte for its length.
    if (!isValidName(name)) {
        *status = B_BAD_VALUE;
        return nullptr;
    }
    // One key serves both the search and the adding, so the name is hashed once.
    message_detail::FieldName key(name, std::strlen(name));
    Field* field = mFields.find(key);
    if (field == nullptr) {
        // A field made here has no items yet. Each caller must add one right after, since a field
        // is expected to hold at least one item; this is why values are checked before this call
        // and not after it.
        field = mFields.add(key, type);
        // The first item settles the layout for the life of the field. After a first item of 12
        // bytes under a type code of the caller's, one of 16 bytes gets B_BAD_VALUE, and so does a
        // variable-size one.
        field->fixedSize = itemSize > 0;
        field->itemSize = static_cast<int32>(itemSize);
    } else if (field->type != type || !field->holds(itemSize)) {
        *status = field->type != type ? B_BAD_TYPE : B_BAD_VALUE;
        return nullptr;
    }
    *status = B_OK;
    return field;
}

// The meeting point of the typed calls and AddData for everything that is kept as bytes. It does
// not look at the data, so the size and form must have been checked by then.
status_t BMessage::addBytes(const char* name, type_code type, size_t itemSize, const char* data,
                            size_t size)
{
    status_t status;
    Field* field = fieldToAdd(name, type, itemSize, &status);
    if (field != nullptr)
        field->append(data, size);
    return status;
}

template <typename Value, typename In>
status_t BMessage::addValue(const char* name, const In& value)
{
    typename Value::Item item;
    // Made into an item before the field is looked up: a value that cannot be stored then leaves
    // no empty field behind under a new name.
    if (!Value::store(value, &item))
        return B_BAD_VALUE;
    // For a fixed-size row the third and the last argument are the same number; for a string or a
    // reference the third is 0 and the last is the length of this item.
    return addBytes(name, Value::kType, itemSizeOf<Value>(), item.data(), item.size());
}

template <typename Value, typename Out>
status_t BMessage::findValue(const char* name, int32 index, Out* value) const
{
    status_t status;
    // Looks for the row's type code, so asking for an int32 in a field of floats fails even though
    // both have items of 4 bytes.
    const Field* field = findItem(name, Value::kType, index, &status);
    if (field == nullptr)
        return status;
    // The type code alone does not prove the layout. Without this check a read could copy more
    // bytes than the item has.
    if (!field->holds(itemSizeOf<Value>()))
        return B_BAD_TYPE;
    return Value::read(field->itemBytes(index), value);
}

template <typename Value, typename In>
status_t BMessage::replaceValue(const char* name, int32 index, const In& value)
{
    typename Value::Item item;
    // This comes before the search, so a null string or reference gets B_BAD_VALUE even when no
    // field has that name.
    if (!Value::store(value, &item))
        return B_BAD_VALUE;
    status_t status;
    Field* field = findItem(name, Value::kType, index, &status);
    if (field == nullptr)
        return status;
    if (!field->holds(itemSizeOf<Value>()))
        return B_BAD_VALUE;
    // Strings may change length. For "ab", "c" and "def" the ends are 3 and 5; putting "hello", 6
    // bytes with its NUL, at index 0 makes them 6 and 8. Pointers handed out earlier for this
    // field are no longer valid after that.
    field->replace(index, item.data(), item.size());
    return B_OK;
}

// Adding

status_t BMessage::AddBool(const char* name, bool value)
{
    // The row is named in each call and only the argument's type is deduced, so the row alone
    // decides the type code and the form of the item.
    return addValue<BoolValue>(name, value);
}

status_t BMessage::AddInt8(const char* name, int8 value)
{
    return addValue<Int8Value>(name, value);
}

status_t BMessage::AddInt16(const char* name, int16 value)
{
    return addValue<Int16Value>(name, value);
}

status_t BMessage::AddInt32(const char* name, int32 value)
{
    return addValue<Int32Value>(name, value);
}

status_t BMessage::AddInt64(const char* name, int64 value)
{
    return addValue<Int64Value>(name, value);
}

status_t BMessage::AddFloat(const char* name, float value)
{
    return addValue<FloatValue>(name, value);
}

status_t BMessage::AddDouble(const char* name, double value)
{
    return addValue<DoubleValue>(name, value);
}

status_t BMessage::AddString(const char* name, const char* value)
{
    return addValue<StringValue>(name, value);
}

status_t BMessage::AddString(const char* name, const std::string& value)
{
    // Passed on as a C string, so the text is stored up to its first NUL: a std::string holding
    // "ab", a NUL and "cd" becomes the item "ab" with 3 bytes.
    return addValue<StringValue>(name, value.c_str());
}

status_t BMessage::AddPointer(const char* name, const void* pointer)
{
    return addValue<PointerValue>(name, pointer);
}

status_t BMessage::AddRect(const char* name, BRect rect)
{
    return addValue<RectValue>(name, rect);
}

status_t BMessage::AddPoint(const char* name, BPoint point)
{
    return addValue<PointValue>(name, point);
}

status_t BMessage::AddRef(const char* name, const entry_ref* ref)
{
    // Stores an encoded copy, so the caller's reference may change or go away afterwards.
    return addValue<RefValue>(name, ref);
}

status_t BMessage::AddMessage(const char* name, const BMessage* message)
{
    // Both are checked before the copy, which may be costly for a large message.
    if (!isValidName(name) || message == nullptr)
        return B_BAD_VALUE;
    // Copied first: the message may be this one, which the new field would change.
    BMessage copy(*message);
    status_t status;
    // Size 0 marks the field as one whose items each have their own size, which is what holds
    // expects of nested messages.
    Field* field = fieldToAdd(name, B_MESSAGE_TYPE, 0, &status);
    if (field == nullptr)
        return status;
    field->messages.push_back(std::move(copy));
    // The count is kept by hand because append, which does it for bytes, is not used here. It must
    // stay equal to the number of nested messages, or indexes would be checked against the wrong
    // limit.
    field->count++;
    return B_OK;
}

status_t BMessage::AddData(const char* name, type_code type, const void* data, ssize_t numBytes,
                           bool isFixedSize, int32)
{
    // Null data is accepted only together with a length of 0. The upper limit is the one for a
    // whole flattened message, 64 MiB, since an item larger than that could not be flattened.
    if (numBytes < 0 || (data == nullptr && numBytes > 0) || numBytes > kMaxFlattenedSize)
        return B_BAD_VALUE;
    const char* bytes = static_cast<const char*>(data);
    if (type == B_MESSAGE_TYPE) {
        BMessage message;
        // The bytes are read into a message at once, so malformed ones are refused here with the
        // error of Unflatten and the field is neither made nor changed.
        status_t status = message.Unflatten(bytes, numBytes);
        if (status != B_OK)
            return status;
        return AddMessage(name, &message);
    }
    int32 required = requiredItemSize(type);
    // The type has the first word and isFixedSize counts only for types without a required size. A
    // string is variable-size even when the caller passes true, and an int32 is fixed-size even
    // when the caller passes false.
    if (required < 0 || (required == 0 && !isFixedSize)) {
        if (!isValidVariableItem(type, bytes, numBytes))
            return B_BAD_VALUE;
        return addBytes(name, type, 0, bytes, static_cast<size_t>(numBytes));
    }
    // Eight bytes under B_INT32_TYPE are refused, while a type without a required size may bring
    // any length but 0. An empty fixed-size item cannot be allowed, because an item size of 0
    // means variable-size to fieldToAdd.
    if ((required > 0 && numBytes != required) || numBytes == 0)
        return B_BAD_VALUE;
    size_t size = static_cast<size_t>(numBytes);
    return addBytes(name, type, size, bytes, size);
}

// Finding

status_t BMessage::FindBool(const char* name, bool* value) const
{
    // The forms without an index read the first value, also when the field holds several.
    return findValue<BoolValue>(name, 0, value);
}

status_t BMessage::FindBool(const char* name, int32 index, bool* value) const
{
    return findValue<BoolValue>(name, index, value);
}

status_t BMessage::FindInt8(const char* name, int8* value) const
{
    return findValue<Int8Value>(name, 0, value);
}

status_t BMessage::FindInt8(const char* name, int32 index, int8* value) const
{
    return findValue<Int8Value>(name, index, value);
}

status_t BMessage::FindInt16(const char* name, int16* value) const
{
    return findValue<Int16Value>(name, 0, value);
}

status_t BMessage::FindInt16(const char* name, int32 index, int16* value) const
{
    return findValue<Int16Value>(name, index, value);
}

status_t BMessage::FindInt32(const char* name, int32* value) const
{
    return findValue<Int32Value>(name, 0, value);
}

status_t BMessage::FindInt32(const char* name, int32 index, int32* value) const
{
    return findValue<Int32Value>(name, index, value);
}

status_t BMessage::FindInt64(const char* name, int64* value) const
{
    return findValue<Int64Value>(name, 0, value);
}

status_t BMessage::FindInt64(const char* name, int32 index, int64* value) const
{
    return findValue<Int64Value>(name, index, value);
}

status_t BMessage::FindFloat(const char* name, float* value) const
{
    return findValue<FloatValue>(name, 0, value);
}

status_t BMessage::FindFloat(const char* name, int32 index, float* value) const
{
    return findValue<FloatValue>(name, index, value);
}

status_t BMessage::FindDouble(const char* name, double* value) const
{
    return findValue<DoubleValue>(name, 0, value);
}

status_t BMessage::FindDouble(const char* name, int32 index, double* value) const
{
    return findValue<DoubleValue>(name, index, value);
}

// The pointer leads straight into the field's bytes. Changes to other fields do not move it,
// because each field stays in its slot.
status_t BMessage::FindString(const char* name, const char** value) const
{
    return findValue<StringValue>(name, 0, value);
}

status_t BMessage::FindString(const char* name, int32 index, const char** value) const
{
    return findValue<StringValue>(name, index, value);
}

// The copy belongs to the caller and outlives any later change to the message.
status_t BMessage::FindString(const char* name, std::string* value) const
{
    return findValue<StringValue>(name, 0, value);
}

status_t BMessage::FindString(const char* name, int32 index, std::string* value) const
{
    return findValue<StringValue>(name, index, value);
}

status_t BMessage::FindPointer(const char* name, void** pointer) const
{
    return findValue<PointerValue>(name, 0, pointer);
}

status_t BMessage::FindPointer(const char* name, int32 index, void** pointer) const
{
    return findValue<PointerValue>(name, index, pointer);
}

status_t BMessage::FindRect(const char* name, BRect* rect) const
{
    return findValue<RectValue>(name, 0, rect);
}

status_t BMessage::FindRect(const char* name, int32 index, BRect* rect) const
{
    return findValue<RectValue>(name, index, rect);
}

status_t BMessage::FindPoint(const char* name, BPoint* point) const
{
    return findValue<PointValue>(name, 0, point);
}

status_t BMessage::FindPoint(const char* name, int32 index, BPoint* point) const
{
    return findValue<PointValue>(name, index, point);
}

// A stored item that does not decode gives B_BAD_DATA, an error the other typed finds do not have.
status_t BMessage::FindRef(const char* name, entry_ref* ref) const
{
    return findValue<RefValue>(name, 0, ref);
}

status_t BMessage::FindRef(const char* name, int32 index, entry_ref* ref) const
{
    return findValue<RefValue>(name, index, ref);
}

status_t BMessage::FindMessage(const char* name, BMessage* message) const
{
    return FindMessage(name, 0, message);
}

status_t BMessage::FindMessage(const char* name, int32 index, BMessage* message) const
{
    // Checked here because there is no row for messages, so this call does not pass through
    // findValue.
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
    // For a string the length includes the NUL: "abc" gives 4 bytes. The bytes are in the stored
    // form, so a reference comes out encoded and a number in the process's own byte order.
    std::string_view item = field->itemBytes(index);
    *data = item.data();
    *numBytes = static_cast<ssize_t>(item.size());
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

// All the typed tests end here. It asks for the name, the type and the index but does not read the
// item, so true for a reference does not promise that it decodes. Nested messages can be tested
// this way although FindData does not hand them out.
bool BMessage::HasData(const char* name, type_code type, int32 index) const
{
    status_t status;
    return findItem(name, type, index, &status) != nullptr;
}

// Replacing

status_t BMessage::ReplaceBool(const char* name, bool value)
{
    // Replacing never makes a field and never changes its number of values; without an index the
    // first value is overwritten and the others stay.
    return replaceValue<BoolValue>(name, 0, value);
}

status_t BMessage::ReplaceBool(const char* name, int32 index, bool value)
{
    return replaceValue<BoolValue>(name, index, value);
}

status_t BMessage::ReplaceInt8(const char* name, int8 value)
{
    return replaceValue<Int8Value>(name, 0, value);
}

status_t BMessage::ReplaceInt16(const char* name, int16 value)
{
    return replaceValue<Int16Value>(name, 0, value);
}

status_t BMessage::ReplaceInt16(const char* name, int32 index, int16 value)
{
    return replaceValue<Int16Value>(name, index, value);
}

status_t BMessage::ReplaceInt32(const char* name, int32 value)
{
    return replaceValue<Int32Value>(name, 0, value);
}

status_t BMessage::ReplaceInt32(const char* name, int32 index, int32 value)
{
    return replaceValue<Int32Value>(name, index, value);
}

status_t BMessage::ReplaceInt64(const char* name, int64 value)
{
    return replaceValue<Int64Value>(name, 0, value);
}

status_t BMessage::ReplaceFloat(const char* name, float value)
{
    return replaceValue<FloatValue>(name, 0, value);
}

status_t BMessage::ReplaceFloat(const char* name, int32 index, float value)
{
    return replaceValue<FloatValue>(name, index, value);
}

status_t BMessage::ReplaceDouble(const char* name, double value)
{
    return replaceValue<DoubleValue>(name, 0, value);
}

// A new text of another length moves the later strings of the field, so pointers to those become
// invalid too, not only the one to the replaced string.
status_t BMessage::ReplaceString(const char* name, const char* value)
{
    return replaceValue<StringValue>(name, 0, value);
}

status_t BMessage::ReplaceString(const char* name, int32 index, const char* value)
{
    return replaceValue<StringValue>(name, index, value);
}

status_t BMessage::ReplacePointer(const char* name, const void* pointer)
{
    return replaceValue<PointerValue>(name, 0, pointer);
}

status_t BMessage::ReplaceRect(const char* name, BRect rect)
{
    return replaceValue<RectValue>(name, 0, rect);
}

status_t BMessage::ReplacePoint(const char* name, BPoint point)
{
    return replaceValue<PointValue>(name, 0, point);
}

status_t BMessage::ReplaceRef(const char* name, const entry_ref* ref)
{
    return replaceValue<RefValue>(name, 0, ref);
}

status_t BMessage::ReplaceMessage(const char* name, const BMessage* message)
{
    if (message == nullptr)
        return B_BAD_VALUE;
    status_t status;
    Field* field = findItem(name, B_MESSAGE_TYPE, 0, &status);
    if (field == nullptr)
        return status;
    // The copy is complete before the old nested message is given up, because message may be this
    // one or may lie inside the one being replaced.
    BMessage copy(*message);
    field->messages[0] = std::move(copy);
    return B_OK;
}

status_t BMessage::ReplaceData(const char* name, type_code type, const void* data, ssize_t numBytes)
{
    return ReplaceData(name, type, 0, data, numBytes);
}

status_t BMessage::ReplaceData(const char* name, type_code type, int32 index, const void* data,
                               ssize_t numBytes)
{
    // The same limits as in AddData, checked before the field is looked up; bad arguments
    // therefore win over a missing name.
    if (numBytes < 0 || (data == nullptr && numBytes > 0) || numBytes > kMaxFlattenedSize)
        return B_BAD_VALUE;
    const char* bytes = static_cast<const char*>(data);
    status_t status;
    Field* field = findItem(name, type, index, &status);
    if (field == nullptr)
        return status;
    if (field->type == B_MESSAGE_TYPE) {
        // Read into a local message first, so that malformed bytes leave the old nested message in
        // place.
        BMessage message;
        status = message.Unflatten(bytes, numBytes);
        if (status != B_OK)
            return status;
        field->messages[index] = std::move(message);
        return B_OK;
    }
    // The bytes must make an item of the field's own size, or a valid one of its type.
    size_t size = static_cast<size_t>(numBytes);
    // The field's own layout decides which test applies. A field with items of 4 bytes refuses 8
    // bytes, and also 0 bytes, since holds(0) is true only for variable-size fields. This matters
    // because replacing a fixed-size item copies over it in place and would otherwise run into the
    // next one.
    if (field->fixedSize ? !field->holds(size) : !isValidVariableItem(field->type, bytes, size))
        return B_BAD_VALUE;
    field->replace(index, bytes, size);
    return B_OK;
}
