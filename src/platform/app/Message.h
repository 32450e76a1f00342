#pragma once

// A message: a 32-bit code and named, typed fields, kept in the order they were added.
// One name holds one or more values of one type, addressed by index from 0.
// Messages flatten to the R5 byte format and back.

#include "platform/app/MessageFieldTable.h"
#include "platform/support/EntryRef.h"
#include "platform/support/Point.h"
#include "platform/support/Rect.h"
#include "platform/support/SupportDefs.h"

#include <string>

// The status of bytes that are no flattened message at all, rather than a damaged one.
constexpr status_t B_NOT_A_MESSAGE = B_NO_MEMORY + 0x3001;

class BDataIO;

class BMessage
{
public:
    uint32 what = 0;

    BMessage();
    explicit BMessage(uint32 what);
    BMessage(const BMessage& other);
    BMessage& operator=(const BMessage& other);
    BMessage(BMessage&& other) noexcept;
    BMessage& operator=(BMessage&& other) noexcept;
    ~BMessage();

    // Adding: appends a value to the field of that name, creating the field; answers
    // B_BAD_TYPE when the name already holds another type, B_BAD_VALUE for a null name.
    status_t AddBool(const char* name, bool value);
    status_t AddInt8(const char* name, int8 value);
    status_t AddInt16(const char* name, int16 value);
    status_t AddInt32(const char* name, int32 value);
    status_t AddInt64(const char* name, int64 value);
    status_t AddFloat(const char* name, float value);
    status_t AddDouble(const char* name, double value);
    status_t AddString(const char* name, const char* value);
    status_t AddString(const char* name, const std::string& value);
    status_t AddPointer(const char* name, const void* pointer);
    status_t AddRect(const char* name, BRect rect);
    status_t AddPoint(const char* name, BPoint point);
    status_t AddMessage(const char* name, const BMessage* message); // stores a copy
    status_t AddRef(const char* name, const entry_ref* ref);
    // Raw bytes under a type code of the caller's. A fixed-size field takes only items of
    // the size of its first one (B_BAD_VALUE otherwise).
    status_t AddData(const char* name, type_code type, const void* data, ssize_t numBytes,
                     bool isFixedSize = true, int32 count = 1);

    // Finding: B_OK and the value, or an error (B_NAME_NOT_FOUND, B_BAD_TYPE, B_BAD_INDEX)
    // with out left as it was.
    status_t FindBool(const char* name, bool* value) const;
    status_t FindBool(const char* name, int32 index, bool* value) const;
    status_t FindInt8(const char* name, int8* value) const;
    status_t FindInt8(const char* name, int32 index, int8* value) const;
    status_t FindInt16(const char* name, int16* value) const;
    status_t FindInt16(const char* name, int32 index, int16* value) const;
    status_t FindInt32(const char* name, int32* value) const;
    status_t FindInt32(const char* name, int32 index, int32* value) const;
    status_t FindInt64(const char* name, int64* value) const;
    status_t FindInt64(const char* name, int32 index, int64* value) const;
    status_t FindFloat(const char* name, float* value) const;
    status_t FindFloat(const char* name, int32 index, float* value) const;
    status_t FindDouble(const char* name, double* value) const;
    status_t FindDouble(const char* name, int32 index, double* value) const;
    // The string stays owned by the message, valid until the field changes.
    status_t FindString(const char* name, const char** value) const;
    status_t FindString(const char* name, int32 index, const char** value) const;
    status_t FindString(const char* name, std::string* value) const;
    status_t FindString(const char* name, int32 index, std::string* value) const;
    status_t FindPointer(const char* name, void** pointer) const;
    status_t FindPointer(const char* name, int32 index, void** pointer) const;
    status_t FindRect(const char* name, BRect* rect) const;
    status_t FindRect(const char* name, int32 index, BRect* rect) const;
    status_t FindPoint(const char* name, BPoint* point) const;
    status_t FindPoint(const char* name, int32 index, BPoint* point) const;
    status_t FindMessage(const char* name, BMessage* message) const; // copies into message
    status_t FindMessage(const char* name, int32 index, BMessage* message) const;
    status_t FindRef(const char* name, entry_ref* ref) const;
    status_t FindRef(const char* name, int32 index, entry_ref* ref) const;
    // The bytes stay owned by the message, valid until the field changes.
    status_t FindData(const char* name, type_code type, const void** data, ssize_t* numBytes) const;
    status_t FindData(const char* name, type_code type, int32 index, const void** data,
                      ssize_t* numBytes) const;

    // Whether the name holds a value of that type at index.
    bool HasBool(const char* name, int32 index = 0) const;
    bool HasInt8(const char* name, int32 index = 0) const;
    bool HasInt16(const char* name, int32 index = 0) const;
    bool HasInt32(const char* name, int32 index = 0) const;
    bool HasInt64(const char* name, int32 index = 0) const;
    bool HasFloat(const char* name, int32 index = 0) const;
    bool HasDouble(const char* name, int32 index = 0) const;
    bool HasString(const char* name, int32 index = 0) const;
    bool HasPointer(const char* name, int32 index = 0) const;
    bool HasRect(const char* name, int32 index = 0) const;
    bool HasPoint(const char* name, int32 index = 0) const;
    bool HasMessage(const char* name, int32 index = 0) const;
    bool HasRef(const char* name, int32 index = 0) const;
    bool HasData(const char* name, type_code type, int32 index = 0) const;

    // Replacing the value at index of an existing field of the same type.
    status_t ReplaceBool(const char* name, bool value);
    status_t ReplaceBool(const char* name, int32 index, bool value);
    status_t ReplaceInt8(const char* name, int8 value);
    status_t ReplaceInt16(const char* name, int16 value);
    status_t ReplaceInt16(const char* name, int32 index, int16 value);
    status_t ReplaceInt32(const char* name, int32 value);
    status_t ReplaceInt32(const char* name, int32 index, int32 value);
    status_t ReplaceInt64(const char* name, int64 value);
    status_t ReplaceFloat(const char* name, float value);
    status_t ReplaceFloat(const char* name, int32 index, float value);
    status_t ReplaceDouble(const char* name, double value);
    status_t ReplaceString(const char* name, const char* value);
    status_t ReplaceString(const char* name, int32 index, const char* value);
    status_t ReplacePointer(const char* name, const void* pointer);
    status_t ReplaceRect(const char* name, BRect rect);
    status_t ReplacePoint(const char* name, BPoint point);
    status_t ReplaceMessage(const char* name, const BMessage* message);
    status_t ReplaceRef(const char* name, const entry_ref* ref);
    status_t ReplaceData(const char* name, type_code type, const void* data, ssize_t numBytes);
    status_t ReplaceData(const char* name, type_code type, int32 index, const void* data,
                         ssize_t numBytes);

    // The type and number of values of a named field (B_NAME_NOT_FOUND when absent).
    status_t GetInfo(const char* name, type_code* type, int32* count = nullptr) const;
    status_t GetInfo(const char* name, type_code* type, bool* fixedSize) const;
    // The index-th field of the given type (B_ANY_TYPE: of any type), in field order.
    status_t GetInfo(type_code type, int32 index, const char** name, type_code* foundType,
                     int32* count = nullptr) const;
    // Number of fields of that type (B_ANY_TYPE: all fields).
    int32 CountNames(type_code type) const;
    bool IsEmpty() const;
    status_t RemoveName(const char* name);
    status_t RemoveData(const char* name, int32 index = 0);
    status_t MakeEmpty();

    // Flattening in the R5 format, little-endian. Flatten answers B_BAD_VALUE when size is
    // smaller than FlattenedSize(), or when the message is larger than kMaxFlattenedSize.
    ssize_t FlattenedSize() const;
    status_t Flatten(char* buffer, ssize_t size) const;
    status_t Flatten(BDataIO* stream, ssize_t* size = nullptr) const;

    // Unflattening reads either byte order. Input is never trusted: on any malformed,
    // truncated or oversized input it answers an error (B_BAD_DATA, B_BAD_VALUE,
    // B_NO_MEMORY) and leaves the message empty; bytes that do not begin as a flattened
    // message does (its magic) answer B_NOT_A_MESSAGE. The stream form reads exactly one
    // message's bytes; the buffer form reads the message at the start of the buffer and
    // ignores what follows it.
    // Read as harmless: a checksum that does not match (it is not checked), a bool byte
    // other than 0 (true), a name that comes again with the same type (its values join the
    // first field of that name), missing padding after the last item, pointers of 4 bytes.
    // Refused as malformed: a name that comes again with another type, an empty name or one
    // holding a NUL, a count of 0, a fixed-size field whose data size is not a multiple of
    // its count or whose items do not have the size of their type, a string without its
    // NUL, nesting deeper than kMaxNestingDepth. Refused with B_NO_MEMORY: input whose
    // fields would take more than about eight times its size in memory (only messages of
    // thousands of tiny fields come near that).
    status_t Unflatten(const char* buffer, ssize_t size);
    status_t Unflatten(BDataIO* stream);

    // Limits on what Unflatten accepts.
    static const ssize_t kMaxFlattenedSize = 64 * 1024 * 1024;
    static const int32 kMaxNestingDepth = 32;

    // Writes a readable dump to stdout, for debugging.
    void PrintToStream() const;

private:
    typedef message_detail::Field Field;
    friend class MessageReader;
    friend class MessageWriter;

    Field* findField(const char* name) const;
    // The field of that name and type holding index, or null with the error in status.
    Field* findItem(const char* name, type_code type, int32 index, status_t* status) const;
    // The field of that name that items of that type and size (0: each of its own size) are
    // added to, made when the name is new; null with the error in status.
    Field* fieldToAdd(const char* name, type_code type, size_t itemSize, status_t* status);
    status_t addBytes(const char* name, type_code type, size_t itemSize, const char* data,
                      size_t size);
    // The typed families: one template each over a row of the table of value types in
    // MessageFields.cpp, which says how a value is stored as an item and read back.
    template <typename Value, typename In> status_t addValue(const char* name, const In& value);
    template <typename Value, typename Out>
    status_t findValue(const char* name, int32 index, Out* value) const;
    template <typename Value, typename In>
    status_t replaceValue(const char* name, int32 index, const In& value);

    // In the order the fields were added.
    message_detail::FieldTable mFields;
};
