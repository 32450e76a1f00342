#pragma once

// The fields of one message: in the order they were added, each in a slot of its own that
// it keeps for all its life, with an index by name once there are many. Part of BMessage's
// inside; nothing outside the platform's message files uses it.

#include "platform/support/SupportDefs.h"

#include <cstddef>
#include <vector>

namespace message_detail {

struct Field;

// A name to look up or add, hashed once.
struct FieldName
{
    FieldName(const char* text, size_t length);

    const char* text;
    size_t length;
    uint32 hash;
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
    Field* find(const FieldName& name) const;
    // A new, empty field of a name not yet in the table, after the others.
    Field* add(const FieldName& name, type_code type);
    void remove(size_t position);
    void clear();

private:
    struct Chunk;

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
};

} // namespace message_detail
