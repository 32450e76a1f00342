#pragma once

// The fields of one message: in the order they were added, each in a slot of its own that
// it keeps for all its life, with an index by name once there are many. Part of BMessage's
// inside; nothing outside the platform's message files uses it.

#include "platform/support/SupportDefs.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace message_detail {

struct Field;

// A name to look up or add, hashed once: eight bytes at a time, the last few read as
// overlapping words, so that a name costs a few multiplications.
struct FieldName
{
    FieldName(const char* nameText, size_t nameLength)
        : text(nameText), length(nameLength), hash(hashOf(nameText, nameLength))
    {
    }

    // The one bit of a 64-bit filter that the name sets.
    uint64 bit() const { return uint64(1) << (hash >> 26); }

    const char* text;
    size_t length;
    uint32 hash;

private:
    static uint64 mix(uint64 value)
    {
        value *= 0xff51afd7ed558ccdull;
        return value ^ (value >> 32);
    }
    template <typename Word> static uint64 load(const char* bytes)
    {
        Word word;
        std::memcpy(&word, bytes, sizeof(word));
        return word;
    }
    static uint32 hashOf(const char* name, size_t length)
    {
        uint64 hash = mix(length + 0x9e3779b97f4a7c15ull);
        size_t done = 0;
        for (; done + 8 <= length; done += 8)
            hash = mix(hash ^ load<uint64>(name + done));
        size_t rest = length - done;
        const char* tail = name + done;
        if (rest >= 4)
            hash = mix(hash ^ (load<uint32>(tail) | load<uint32>(tail + rest - 4) << 32));
        else if (rest > 0)
            hash = mix(hash ^
                       (uint8(tail[0]) | uint8(tail[rest / 2]) << 8 | uint8(tail[rest - 1]) << 16));
        return static_cast<uint32>(hash);
    }
};

class FieldTable
{
public:
    // Past this many fields, names are looked up through a hash index instead of a scan.
    static const size_t kIndexedFieldCount = 16;

    FieldTable() = default;
    FieldTable(const FieldTable& other);
    FieldTable& operator=(const FieldTable& other) = delete;
    FieldTable(FieldTable&& other) noexcept;
    FieldTable& operator=(FieldTable&& other) noexcept;
    ~FieldTable();

    size_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }
    Field* at(size_t position) const { return mOrder[position]; }
    Field* const* begin() const { return mOrder; }
    Field* const* end() const { return mOrder + mSize; }

    // Room for count more fields, and for their place in the order, in one allocation.
    void reserve(size_t count);
    // The field of that name, or null.
    Field* find(const FieldName& name) const
    {
        return (mNameBits & name.bit()) == 0 ? nullptr : findKnownBit(name);
    }
    // A new, empty field of a name not yet in the table, after the others.
    Field* add(const FieldName& name, type_code type);
    void remove(size_t position);
    void clear();

private:
    struct Chunk;

    Field* findKnownBit(const FieldName& name) const;
    Field* takeSlot();
    void growOrder(size_t capacity);
    void moveOrderTo(Field** order, size_t capacity, bool owned);
    void releaseAll();
    void insertInIndex(Field* field);
    void rebuildIndex();

    // The fields in order: an allocation of its own, or the room after a chunk's slots.
    Field** mOrder = nullptr;
    size_t mSize = 0;
    size_t mOrderCapacity = 0;
    bool mOrderOwned = false;
    // Slots of removed fields, taken again before new ones.
    std::vector<Field*> mFreeSlots;
    // The newest chunk first; each holds slots that never move.
    Chunk* mChunks = nullptr;
    // Open addressing over a power-of-two number of buckets; empty below kIndexedFieldCount.
    std::vector<Field*> mIndex;
    // One bit for each name ever added, chosen by its hash: a name whose bit is clear is
    // not in the table, which new names (most of what a reading adds) learn at once.
    uint64 mNameBits = 0;
};

} // namespace message_detail
