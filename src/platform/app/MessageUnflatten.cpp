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
#include <vector>

using namespace message_format;
using message_detail::isValidVariableItem;
using message_detail::requiredItemSize;

namespace {

// Memory a reading may take: this many times the flattened size, plus a fixed allowance so
// that small messages of many tiny fields still read.
const size_t kMemoryPerInputByte = 8;
const size_t kMemoryAllowance = 1024 * 1024;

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

const size_t kMagicSize = 4;

// Whether the bytes begin with the magic of either byte order; shorter ones may still be
// a message cut short.
bool beginsWithMagic(const char* bytes, size_t size)
{
    if (size < kMagicSize)
        return true;
    uint32 magic = 0;
    std::memcpy(&magic, bytes, kMagicSize);
    return magic == kMagic || magic == kSwappedMagic;
}

} // namespace

namespace {

// A field's header, its name and the block of its data, each checked against the bytes that
// remain.
struct FieldHeader
{
    uint8 flags = 0;
    type_code type = 0;
    uint32 count = 1;
    const uint8* name = nullptr;
    uint8 nameLength = 0;
    const uint8* block = nullptr;
    uint32 dataSize = 0;
};

uint64 load64(const uint8* bytes)
{
    uint64 word;
    std::memcpy(&word, bytes, 8);
    return word;
}

// Names are short: a word at a time beats a call to memchr.
bool holdsNul(const uint8* bytes, size_t length)
{
    auto zeroIn = [](uint64 word) {
        return ((word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull) != 0;
    };
    if (length < 8) {
        for (size_t i = 0; i < length; i++) {
            if (bytes[i] == 0)
                return true;
        }
        return false;
    }
    for (size_t i = 0; i + 8 <= length; i += 8) {
        if (zeroIn(load64(bytes + i)))
            return true;
    }
    return zeroIn(load64(bytes + length - 8));
}

bool readFieldHeader(Cursor& cursor, uint8 flags, FieldHeader* header)
{
    bool mini = flags & kFieldMini;
    uint8 small = 0;
    header->flags = flags;
    if (!cursor.word(&header->type))
        return false;
    if (!(flags & kFieldSingleItem)) {
        if (mini ? !cursor.byte(&small) : !cursor.word(&header->count))
            return false;
        if (mini)
            header->count = small;
    }
    if (mini ? !cursor.byte(&small) : !cursor.word(&header->dataSize))
        return false;
    if (mini)
        header->dataSize = small;
    // Counts are int32 on the wire: anything above INT32_MAX is a negative count.
    if (header->count == 0 || header->count > static_cast<uint32>(INT32_MAX))
        return false;
    return cursor.byte(&header->nameLength) && header->nameLength != 0 &&
           cursor.take(header->nameLength, &header->name) &&
           !holdsNul(header->name, header->nameLength) &&
           cursor.take(header->dataSize, &header->block);
}

// How many fields the bytes hold at most (names that come again join a field), so that
// the message can make room for them at once. Only the lengths are followed here; the
// reading checks the rest.
size_t countFields(Cursor cursor)
{
    size_t fields = 0;
    uint8 flags;
    while (cursor.byte(&flags) && (flags & kFieldValid)) {
        bool mini = flags & kFieldMini;
        bool single = flags & kFieldSingleItem;
        uint8 small = 0;
        uint32 dataSize = 0;
        uint8 nameLength = 0;
        if (!cursor.skip(4 + (single ? 0 : mini ? 1 : 4)))
            break;
        if (mini ? !cursor.byte(&small) : !cursor.word(&dataSize))
            break;
        if (mini)
            dataSize = small;
        if (!cursor.byte(&nameLength) || !cursor.skip(nameLength + size_t(dataSize)))
            break;
        fields++;
    }
    return fields;
}

} // namespace

class MessageReader
{
public:
    status_t read(const uint8* data, size_t size, int32 depth, BMessage* into);

private:
    typedef message_detail::Field Field;

    status_t readField(const FieldHeader& header, bool swap, int32 depth, size_t* prepaid,
                       BMessage* into);
    // The field that the header's values go to: the one of that name when it holds them,
    // else a new one; null when the name holds other values.
    Field* fieldFor(const FieldHeader& header, int32 itemSize, BMessage* into);
    status_t readFixed(const FieldHeader& header, bool swap, BMessage* into);
    status_t readVariable(const FieldHeader& header, bool swap, int32 depth, BMessage* into);
    bool charge(size_t bytes)
    {
        if (bytes > mBudget)
            return false;
        mBudget -= bytes;
        return true;
    }
    // What a field takes in memory, its name included.
    static size_t fieldCost(size_t nameLength)
    {
        size_t name = nameLength + 1 > Field::kInlineName ? nameLength + 1 : 0;
        return sizeof(Field) + 2 * sizeof(Field*) + name;
    }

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

    // Room for the fields at once, but never more than the memory the reading may take.
    // The room is paid for at once; the fields that take it pay only for long names.
    size_t prepaid = std::min(countFields(cursor), mBudget / fieldCost(0));
    charge(prepaid * fieldCost(0));
    into->mFields.reserve(prepaid);
    for (;;) {
        uint8 flags;
        if (!cursor.byte(&flags))
            return B_BAD_DATA; // no terminator
        if (!(flags & kFieldValid))
            return B_OK;
        FieldHeader field;
        if (!readFieldHeader(cursor, flags, &field))
            return B_BAD_DATA;
        status_t status = readField(field, swap, depth, &prepaid, into);
        if (status != B_OK)
            return status;
    }
}

status_t MessageReader::readField(const FieldHeader& header, bool swap, int32 depth,
                                  size_t* prepaid, BMessage* into)
{
    size_t cost = fieldCost(header.nameLength);
    if (*prepaid > 0) {
        (*prepaid)--;
        cost -= fieldCost(0);
    }
    if (!charge(cost))
        return B_NO_MEMORY;
    if (header.flags & kFieldFixedSize)
        return readFixed(header, swap, into);
    return readVariable(header, swap, depth, into);
}

// A name that comes again adds its values to the first field of that name, as adding them
// one by one would; under another type it is refused.
MessageReader::Field* MessageReader::fieldFor(const FieldHeader& header, int32 itemSize,
                                              BMessage* into)
{
    const char* name = reinterpret_cast<const char*>(header.name);
    bool fixedSize = header.flags & kFieldFixedSize;
    message_detail::FieldName key(name, header.nameLength);
    Field* field = into->mFields.find(key);
    if (field == nullptr) {
        field = into->mFields.add(key, header.type);
        field->fixedSize = fixedSize;
        field->itemSize = itemSize;
        return field;
    }
    bool matches =
        field->type == header.type && field->fixedSize == fixedSize && field->itemSize == itemSize;
    return matches ? field : nullptr;
}

status_t MessageReader::readFixed(const FieldHeader& header, bool swap, BMessage* into)
{
    size_t count = header.count;
    size_t size = header.dataSize;
    // Most fields hold one value: no division for them.
    if (size == 0 || (count > 1 && size % count != 0))
        return B_BAD_DATA;
    size_t itemSize = count == 1 ? size : size / count;
    int32 required = requiredItemSize(header.type);
    // Pointers from 32-bit writers are widened to ours; their value means nothing here.
    bool narrowPointer = header.type == B_POINTER_TYPE && itemSize == 4;
    if (required < 0 ||
        (required > 0 && itemSize != static_cast<size_t>(required) && !narrowPointer))
        return B_BAD_DATA;
    size_t stored = narrowPointer ? 2 * size : size;
    if (!charge(stored > Field::kInlineBytes ? stored : 0))
        return B_NO_MEMORY;
    Field* field = fieldFor(header, static_cast<int32>(narrowPointer ? 8 : itemSize), into);
    if (field == nullptr)
        return B_BAD_DATA;

    const char* bytes = reinterpret_cast<const char*>(header.block);
    size_t start = field->bytes.size();
    field->count += static_cast<int32>(count);
    if (narrowPointer) {
        field->bytes.reserve(start + stored);
        for (size_t i = 0; i < count; i++) {
            uint32 narrow;
            std::memcpy(&narrow, bytes + 4 * i, 4);
            uint64 wide = swap ? swapped32(narrow) : narrow;
            field->bytes.append(reinterpret_cast<const char*>(&wide), 8);
        }
        return B_OK;
    }
    field->bytes.append(bytes, size);
    char* added = field->bytes.data() + start;
    if (swap && swapUnit(header.type) != 0)
        swapElements(added, size, swapUnit(header.type));
    // Any byte but 0 reads as true; it is kept as 1.
    if (header.type == B_BOOL_TYPE) {
        for (size_t i = 0; i < size; i++)
            added[i] = added[i] != 0 ? 1 : 0;
    }
    return B_OK;
}

status_t MessageReader::readVariable(const FieldHeader& header, bool swap, int32 depth,
                                     BMessage* into)
{
    if (requiredItemSize(header.type) > 0)
        return B_BAD_DATA;
    Field* field = fieldFor(header, 0, into);
    if (field == nullptr)
        return B_BAD_DATA;
    bool messages = header.type == B_MESSAGE_TYPE;
    // Each item takes at least its length word (a message, a whole header more), so the
    // block bounds what is reserved, whatever count it claims.
    size_t fit = header.dataSize / (messages ? 4 + kSmallestMessage : 4);
    size_t items = std::min<size_t>(header.count, fit);
    if (messages)
        field->messages.reserve(field->messages.size() + items);
    else if (items > 1)
        field->itemEnds.reserve(field->itemEnds.size() + items);
    if (!messages && header.dataSize > Field::kInlineBytes)
        field->bytes.reserve(field->bytes.size() + header.dataSize);

    Cursor cursor{header.block, header.block + header.dataSize, swap};
    for (uint32 i = 0; i < header.count; i++) {
        uint32 length;
        if (!cursor.word(&length) || length > cursor.remaining())
            return B_BAD_DATA;
        const uint8* bytes = cursor.position;
        // The last item's padding may be missing; it carries nothing.
        cursor.skip(std::min<size_t>(paddedItemSize(length) - 4, cursor.remaining()));

        if (messages) {
            if (depth + 1 > BMessage::kMaxNestingDepth)
                return B_BAD_DATA;
            if (!charge(sizeof(BMessage)))
                return B_NO_MEMORY;
            field->messages.emplace_back();
            field->count++;
            status_t status = read(bytes, length, depth + 1, &field->messages.back());
            if (status != B_OK)
                return status;
        } else {
            const char* text = reinterpret_cast<const char*>(bytes);
            if (!isValidVariableItem(header.type, text, length))
                return B_BAD_DATA;
            if (!charge(sizeof(size_t) + length))
                return B_NO_MEMORY;
            field->append(text, length);
        }
    }
    return B_OK;
}

status_t BMessage::Unflatten(const char* buffer, ssize_t size)
{
    MakeEmpty();
    what = 0;
    if (buffer == nullptr || size < 0)
        return B_BAD_VALUE;
    if (!beginsWithMagic(buffer, static_cast<size_t>(size)))
        return B_NOT_A_MESSAGE;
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

    // The magic first, so that bytes of another kind are told apart however short they are.
    std::vector<char> bytes(kHeaderSize);
    status_t status = readExactly(stream, bytes.data(), kMagicSize);
    if (status == B_OK && !beginsWithMagic(bytes.data(), kMagicSize))
        return B_NOT_A_MESSAGE;
    if (status == B_OK)
        status = readExactly(stream, bytes.data() + kMagicSize, kHeaderSize - kMagicSize);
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
