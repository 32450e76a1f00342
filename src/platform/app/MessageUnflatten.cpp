// Reading a message in the R5 flattened format, in either byte order. The bytes come from
// documents, the settings file and the network, so nothing in them is trusted: every length
// is checked against what remains before it is used, nesting is bounded, and the memory the
// reading may take is bounded by a small multiple of the input.

#include "platform/app/Message.h"

#include "platform/app/MessageField.h"
#include "platform/app/MessageFormat.h"
#include "platform/support/DataIO.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

using namespace message_format;
using message_detail::isValidVariableItem;
using message_detail::requiredItemSize;

namespace {

// Memory a reading may take: this many times the flattened size, plus a fixed allowance so
// that small messages of many tiny fields still read.
const size_t kMemoryPerInputByte = 8;
const size_t kMemoryAllowance = 1024 * 1024;

// Fields are looked up by name once a message has this many, instead of by a linear scan.
const size_t kIndexedFieldCount = 16;

// Stream reads go in chunks of this size, so that a claimed size is never allocated ahead
// of the bytes that arrive.
const size_t kStreamChunk = 64 * 1024;

uint32 swapped32(uint32 value)
{
    return __builtin_bswap32(value);
}

// A bounded view of the bytes still to be read.
struct Cursor
{
    const uint8* position;
    const uint8* end;
    bool swap;

    size_t remaining() const { return static_cast<size_t>(end - position); }

    bool take(size_t count, const uint8** bytes)
    {
        if (count > remaining())
            return false;
        *bytes = position;
        position += count;
        return true;
    }
    bool skip(size_t count)
    {
        const uint8* ignored;
        return take(count, &ignored);
    }
    bool byte(uint8* value)
    {
        if (remaining() < 1)
            return false;
        *value = *position++;
        return true;
    }
    bool word(uint32* value)
    {
        if (remaining() < 4)
            return false;
        std::memcpy(value, position, 4);
        if (swap)
            *value = swapped32(*value);
        position += 4;
        return true;
    }
};

// The size of the elements that a fixed-size item of this type is swapped by, 0 when its
// bytes are never swapped.
size_t swapUnit(type_code type)
{
    switch (type) {
    case B_INT16_TYPE:
        return 2;
    case B_INT32_TYPE:
    case B_FLOAT_TYPE:
    case B_TIME_TYPE:
    case B_RECT_TYPE:
    case B_POINT_TYPE:
        return 4;
    case B_INT64_TYPE:
    case B_DOUBLE_TYPE:
    case B_POINTER_TYPE:
        return 8;
    default:
        return 0;
    }
}

void swapElements(char* data, size_t size, size_t unit)
{
    for (size_t offset = 0; offset + unit <= size; offset += unit)
        std::reverse(data + offset, data + offset + unit);
}

} // namespace

class MessageReader
{
public:
    status_t read(const uint8* data, size_t size, int32 depth, BMessage* into);

private:
    typedef BMessage::Field Field;

    status_t readField(Cursor& cursor, uint8 flags, int32 depth, Field* field);
    status_t readFixed(const uint8* block, size_t size, bool swap, Field* field);
    status_t readVariable(const uint8* block, size_t size, bool swap, int32 depth, Field* field);
    status_t store(BMessage* into, Field* field,
                   std::unordered_map<std::string_view, Field*>& index);
    bool charge(size_t bytes)
    {
        if (bytes > mBudget)
            return false;
        mBudget -= bytes;
        return true;
    }
    // What a string of that length takes beyond its own object.
    static size_t stringCost(size_t length) { return length > 15 ? length + 1 : 0; }

    size_t mBudget = 0;
};

status_t MessageReader::read(const uint8* data, size_t size, int32 depth, BMessage* into)
{
    if (size < kSmallestMessage)
        return B_BAD_DATA;
    uint32 magic = 0;
    std::memcpy(&magic, data, 4);
    bool swap;
    if (magic == kMagic)
        swap = false;
    else if (magic == kSwappedMagic)
        swap = true;
    else
        return B_BAD_DATA;

    Cursor header{data + 8, data + size, swap};
    uint32 declared = 0;
    header.word(&declared);
    if (declared < kSmallestMessage || declared > size ||
        declared > static_cast<uint32>(BMessage::kMaxFlattenedSize))
        return B_BAD_DATA;
    if (depth == 0)
        mBudget = kMemoryPerInputByte * declared + kMemoryAllowance;

    // The checksum is not checked: padding and older writers make it unreliable, and every
    // length below is checked anyway.
    Cursor cursor{data + 12, data + declared, swap};
    uint8 headerFlags = 0;
    cursor.word(&into->what);
    cursor.byte(&headerFlags);
    if ((headerFlags & kHeaderHasTarget) && !cursor.skip(kTargetSize))
        return B_BAD_DATA;
    if ((headerFlags & kHeaderHasReply) && !cursor.skip(kReplySize))
        return B_BAD_DATA;

    std::unordered_map<std::string_view, Field*> index;
    for (;;) {
        uint8 flags;
        if (!cursor.byte(&flags))
            return B_BAD_DATA; // no terminator
        if (!(flags & kFieldValid))
            return B_OK;
        Field* field = new Field;
        status_t status = readField(cursor, flags, depth, field);
        if (status == B_OK)
            status = store(into, field, index);
        else
            delete field;
        if (status != B_OK)
            return status;
    }
}

status_t MessageReader::readField(Cursor& cursor, uint8 flags, int32 depth, Field* field)
{
    bool mini = flags & kFieldMini;
    uint32 count = 1;
    uint32 dataSize = 0;
    uint8 small = 0;
    if (!cursor.word(&field->type))
        return B_BAD_DATA;
    if (!(flags & kFieldSingleItem)) {
        if (mini ? !cursor.byte(&small) : !cursor.word(&count))
            return B_BAD_DATA;
        if (mini)
            count = small;
    }
    if (mini ? !cursor.byte(&small) : !cursor.word(&dataSize))
        return B_BAD_DATA;
    if (mini)
        dataSize = small;
    // Counts are int32 on the wire: anything above INT32_MAX is a negative count.
    if (count == 0 || count > static_cast<uint32>(INT32_MAX))
        return B_BAD_DATA;

    uint8 nameLength;
    const uint8* name;
    const uint8* block;
    if (!cursor.byte(&nameLength) || nameLength == 0 || !cursor.take(nameLength, &name) ||
        std::memchr(name, '\0', nameLength) != nullptr || !cursor.take(dataSize, &block))
        return B_BAD_DATA;
    if (!charge(sizeof(Field) + 2 * sizeof(Field*) + stringCost(nameLength)))
        return B_NO_MEMORY;
    field->name.assign(reinterpret_cast<const char*>(name), nameLength);
    field->count = static_cast<int32>(count);
    field->fixedSize = flags & kFieldFixedSize;
    if (field->fixedSize)
        return readFixed(block, dataSize, cursor.swap, field);
    return readVariable(block, dataSize, cursor.swap, depth, field);
}

status_t MessageReader::readFixed(const uint8* block, size_t size, bool swap, Field* field)
{
    size_t count = static_cast<size_t>(field->count);
    if (size == 0 || size % count != 0)
        return B_BAD_DATA;
    size_t itemSize = size / count;
    int32 required = requiredItemSize(field->type);
    // Pointers from 32-bit writers are widened to ours; their value means nothing here.
    bool narrowPointer = field->type == B_POINTER_TYPE && itemSize == 4;
    if (required < 0 ||
        (required > 0 && itemSize != static_cast<size_t>(required) && !narrowPointer))
        return B_BAD_DATA;
    if (!charge(stringCost(narrowPointer ? 2 * size : size)))
        return B_NO_MEMORY;

    const char* bytes = reinterpret_cast<const char*>(block);
    if (narrowPointer) {
        field->itemSize = 8;
        field->fixedData.reserve(2 * size);
        for (size_t i = 0; i < count; i++) {
            uint32 narrow;
            std::memcpy(&narrow, bytes + 4 * i, 4);
            uint64 wide = swap ? swapped32(narrow) : narrow;
            field->fixedData.append(reinterpret_cast<const char*>(&wide), 8);
        }
        return B_OK;
    }
    field->itemSize = static_cast<int32>(itemSize);
    field->fixedData.assign(bytes, size);
    if (swap && swapUnit(field->type) != 0)
        swapElements(&field->fixedData[0], size, swapUnit(field->type));
    // Any byte but 0 reads as true; it is kept as 1.
    if (field->type == B_BOOL_TYPE) {
        for (char& value : field->fixedData)
            value = value != 0 ? 1 : 0;
    }
    return B_OK;
}

status_t MessageReader::readVariable(const uint8* block, size_t size, bool swap, int32 depth,
                                     Field* field)
{
    if (requiredItemSize(field->type) > 0)
        return B_BAD_DATA;
    Cursor items{block, block + size, swap};
    for (int32 i = 0; i < field->count; i++) {
        uint32 length;
        if (!items.word(&length) || length > items.remaining())
            return B_BAD_DATA;
        const uint8* bytes = items.position;
        // The last item's padding may be missing; it carries nothing.
        items.skip(std::min<size_t>(paddedItemSize(length) - 4, items.remaining()));

        if (field->type == B_MESSAGE_TYPE) {
            if (depth + 1 > BMessage::kMaxNestingDepth)
                return B_BAD_DATA;
            if (!charge(sizeof(BMessage)))
                return B_NO_MEMORY;
            BMessage nested;
            status_t status = read(bytes, length, depth + 1, &nested);
            if (status != B_OK)
                return status;
            field->messages.push_back(std::move(nested));
        } else {
            const char* text = reinterpret_cast<const char*>(bytes);
            if (!isValidVariableItem(field->type, text, length))
                return B_BAD_DATA;
            if (!charge(sizeof(std::string) + stringCost(length)))
                return B_NO_MEMORY;
            field->items.emplace_back(text, length);
        }
    }
    return B_OK;
}

status_t MessageReader::store(BMessage* into, Field* field,
                              std::unordered_map<std::string_view, Field*>& index)
{
    Field* existing = nullptr;
    if (index.empty()) {
        existing = into->findField(field->name.c_str());
        if (existing == nullptr && into->mFields.size() + 1 >= kIndexedFieldCount) {
            for (Field* known : into->mFields)
                index.emplace(known->name, known);
        }
    } else {
        auto found = index.find(field->name);
        if (found != index.end())
            existing = found->second;
    }

    if (existing == nullptr) {
        into->mFields.push_back(field);
        if (!index.empty())
            index.emplace(field->name, field);
        return B_OK;
    }

    // A name that comes again adds its values to the first field of that name, as adding
    // them one by one would; under another type it is refused.
    bool matches = existing->type == field->type && existing->fixedSize == field->fixedSize &&
                   existing->itemSize == field->itemSize;
    if (matches) {
        existing->count += field->count;
        existing->fixedData += field->fixedData;
        std::move(field->items.begin(), field->items.end(), std::back_inserter(existing->items));
        std::move(field->messages.begin(), field->messages.end(),
                  std::back_inserter(existing->messages));
    }
    delete field;
    return matches ? B_OK : B_BAD_DATA;
}

status_t BMessage::Unflatten(const char* buffer, ssize_t size)
{
    MakeEmpty();
    what = 0;
    if (buffer == nullptr || size < 0)
        return B_BAD_VALUE;
    BMessage result;
    MessageReader reader;
    status_t status =
        reader.read(reinterpret_cast<const uint8*>(buffer), static_cast<size_t>(size), 0, &result);
    if (status == B_OK)
        *this = std::move(result);
    return status;
}

namespace {

// Reads count bytes: B_OK once they have all come, the stream's error, or B_BAD_DATA when it
// ends before them.
status_t readExactly(BDataIO* stream, char* buffer, size_t count)
{
    size_t done = 0;
    while (done < count) {
        ssize_t result = stream->Read(buffer + done, count - done);
        if (result < 0)
            return static_cast<status_t>(result);
        if (result == 0)
            return B_BAD_DATA;
        done += static_cast<size_t>(result);
    }
    return B_OK;
}

} // namespace

status_t BMessage::Unflatten(BDataIO* stream)
{
    MakeEmpty();
    what = 0;
    if (stream == nullptr)
        return B_BAD_VALUE;

    std::vector<char> bytes(kHeaderSize);
    status_t status = readExactly(stream, bytes.data(), kHeaderSize);
    if (status != B_OK)
        return status;
    uint32 magic = 0;
    uint32 declared = 0;
    std::memcpy(&magic, bytes.data(), 4);
    std::memcpy(&declared, bytes.data() + 8, 4);
    if (magic == kSwappedMagic)
        declared = swapped32(declared);
    else if (magic != kMagic)
        return B_BAD_DATA;
    if (declared < kSmallestMessage || declared > static_cast<uint32>(kMaxFlattenedSize))
        return B_BAD_DATA;

    while (bytes.size() < declared) {
        size_t chunk = std::min<size_t>(kStreamChunk, declared - bytes.size());
        size_t start = bytes.size();
        bytes.resize(start + chunk);
        status = readExactly(stream, bytes.data() + start, chunk);
        if (status != B_OK)
            return status;
    }
    return Unflatten(bytes.data(), static_cast<ssize_t>(bytes.size()));
}
