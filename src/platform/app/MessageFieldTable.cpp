/*
 * Keeps a message's fields in slots of raw memory that never move, while a separate array of
 * pointers holds their order. Adding takes a slot, builds the field there and puts its pointer at
 * the end of the order; removing destroys the field and gives the slot back for reuse. Lookup
 * first asks a 64-bit filter of name bits, then scans the order or, from 16 fields on, probes a
 * hash index. The memory of the chunks is freed only in releaseAll, which the destructor, clear
 * and move assignment share.
 */
#include "platform/app/MessageFieldTable.h"

#include "platform/app/MessageField.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace message_detail {

namespace {

// Hash and length are compared first, so the bytes are read only for a likely match and memcmp
// stays within both names.
bool named(const Field& field, const FieldName& name)
{
    return field.hash == name.hash && field.nameLength() == name.length &&
           std::memcmp(field.nameText(), name.text, name.length) == 0;
}

} // namespace

// Slots for fields, allocated raw after the header, and as many places in the order after
// them when asked; a field is built in a slot when it is added and destroyed there when it
// is removed.
struct FieldTable::Chunk
{
    Chunk* next;
    size_t capacity;
    // Slots handed out so far, counted from the front. It never goes down: slots of removed fields
    // go to mFreeSlots instead.
    size_t used;

    Field* slot(size_t i) { return reinterpret_cast<Field*>(this + 1) + i; }
    Field** order() { return reinterpret_cast<Field**>(slot(capacity)); }

    // No field is built here; the slots stay raw memory until a placement new fills them.
    static Chunk* make(size_t capacity, size_t orderCapacity, Chunk* next)
    {
        static_assert(sizeof(Chunk) % alignof(Field) == 0, "slots follow the header aligned");
        static_assert(sizeof(Field) % alignof(Field*) == 0, "the order follows the slots");
        void* memory = ::operator new(sizeof(Chunk) + capacity * sizeof(Field) +
                                      orderCapacity * sizeof(Field*));
        return new (memory) Chunk{next, capacity, 0};
    }
};

FieldTable::FieldTable(const FieldTable& other)
{
    // With slots and order reserved, the loop below needs no check for growth.
    reserve(other.size());
    for (const Field* field : other)
        mOrder[mSize++] = new (takeSlot()) Field(*field);
    // Bits of names removed from the source come along, which costs a needless search at worst.
    mNameBits = other.mNameBits;
    if (size() >= kIndexedFieldCount)
        rebuildIndex();
}

// Only pointers change hands, so the fields keep their addresses. The source ends up empty and
// usable.
FieldTable::FieldTable(FieldTable&& other) noexcept
    : mOrder(std::exchange(other.mOrder, nullptr)), mSize(std::exchange(other.mSize, 0)),
      mOrderCapacity(std::exchange(other.mOrderCapacity, 0)),
      mOrderOwned(std::exchange(other.mOrderOwned, false)), mFreeSlots(std::move(other.mFreeSlots)),
      mChunks(std::exchange(other.mChunks, nullptr)), mIndex(std::move(other.mIndex)),
      mNameBits(std::exchange(other.mNameBits, 0))
{
    other.mFreeSlots.clear();
    other.mIndex.clear();
}

FieldTable& FieldTable::operator=(FieldTable&& other) noexcept
{
    if (this != &other) {
        // The own fields go first; the swaps then leave other with the empty state.
        releaseAll();
        mFreeSlots.swap(other.mFreeSlots);
        mIndex.swap(other.mIndex);
        std::swap(mChunks, other.mChunks);
        std::swap(mOrder, other.mOrder);
        std::swap(mSize, other.mSize);
        std::swap(mOrderCapacity, other.mOrderCapacity);
        std::swap(mOrderOwned, other.mOrderOwned);
        std::swap(mNameBits, other.mNameBits);
    }
    return *this;
}

FieldTable::~FieldTable()
{
    releaseAll();
}

void FieldTable::releaseAll()
{
    // The fields are destroyed while the order still points at them and before their chunks are
    // freed.
    for (Field* field : *this)
        field->~Field();
    // An order that lies behind a chunk's slots goes away with that chunk.
    if (mOrderOwned)
        delete[] mOrder;
    mOrder = nullptr;
    mSize = 0;
    mOrderCapacity = 0;
    mOrderOwned = false;
    mFreeSlots.clear();
    mIndex.clear();
    mNameBits = 0;
    while (mChunks != nullptr) {
        Chunk* next = mChunks->next;
        ::operator delete(mChunks);
        mChunks = next;
    }
}

void FieldTable::clear()
{
    releaseAll();
}

void FieldTable::moveOrderTo(Field** order, size_t capacity, bool owned)
{
    // Copied before the old array is freed. An old order inside a chunk is left there until
    // releaseAll.
    std::copy(mOrder, mOrder + mSize, order);
    if (mOrderOwned)
        delete[] mOrder;
    mOrder = order;
    mOrderCapacity = capacity;
    mOrderOwned = owned;
}

void FieldTable::growOrder(size_t capacity)
{
    moveOrderTo(new Field*[capacity], capacity, true);
}

void FieldTable::reserve(size_t count)
{
    // With 3 free slots and 2 unused ones in the newest chunk, room is 5; a count of 10 moves
    // those 2 to the free list and makes a chunk of 10 - 5 = 5 slots.
    size_t room = mFreeSlots.size() + (mChunks != nullptr ? mChunks->capacity - mChunks->used : 0);
    size_t needed = mSize + count;
    if (count > room) {
        // The slots left in the newest chunk are taken first, then those of the new one.
        while (mChunks != nullptr && mChunks->used < mChunks->capacity)
            mFreeSlots.push_back(mChunks->slot(mChunks->used++));
        size_t orderCapacity = needed > mOrderCapacity ? needed : 0;
        mChunks = Chunk::make(count - mFreeSlots.size(), orderCapacity, mChunks);
        if (orderCapacity > 0)
            moveOrderTo(mChunks->order(), orderCapacity, false);
    } else if (needed > mOrderCapacity) {
        growOrder(needed);
    }
}

Field* FieldTable::takeSlot()
{
    if (!mFreeSlots.empty()) {
        Field* slot = mFreeSlots.back();
        mFreeSlots.pop_back();
        return slot;
    }
    if (mChunks == nullptr || mChunks->used == mChunks->capacity) {
        size_t capacity = mChunks == nullptr ? 4 : 2 * mChunks->capacity;
        mChunks = Chunk::make(capacity, 0, mChunks);
    }
    return mChunks->slot(mChunks->used++);
}

Field* FieldTable::findKnownBit(const FieldName& name) const
{
    if (mIndex.empty()) {
        for (Field* field : *this) {
            if (named(*field, name))
                return field;
        }
        return nullptr;
    }
    size_t mask = mIndex.size() - 1;
    // The index is at most half full, so the probe must meet the name or an empty bucket; the mask
    // wraps it round at the end.
    for (size_t bucket = name.hash & mask;; bucket = (bucket + 1) & mask) {
        Field* field = mIndex[bucket];
        if (field == nullptr || named(*field, name))
            return field;
    }
}

Field* FieldTable::add(const FieldName& name, type_code type)
{
    Field* field = new (takeSlot()) Field;
    field->setName(name.text, name.length);
    field->hash = name.hash;
    field->type = type;
    mNameBits |= name.bit();
    if (mSize == mOrderCapacity)
        growOrder(mOrderCapacity < 4 ? 4 : 2 * mOrderCapacity);
    mOrder[mSize++] = field;
    // The new field is counted already. The 16th field makes an index of 64 buckets, which serves
    // up to 32 fields; the 33rd gives 66 > 64 and has it made again with 128.
    if (!mIndex.empty() && 2 * size() <= mIndex.size())
        insertInIndex(field);
    else if (size() >= kIndexedFieldCount)
        rebuildIndex();
    return field;
}

void FieldTable::remove(size_t position)
{
    Field* field = mOrder[position];
    // Later fields move down one position. The name's bit stays set in mNameBits, as another name
    // may share it.
    std::copy(mOrder + position + 1, mOrder + mSize, mOrder + position);
    mSize--;
    field->~Field();
    mFreeSlots.push_back(field);
    // Open addressing cannot simply drop a name: the index is made again without it.
    if (size() >= kIndexedFieldCount)
        rebuildIndex();
    else
        mIndex.clear();
}

void FieldTable::insertInIndex(Field* field)
{
    size_t mask = mIndex.size() - 1;
    size_t bucket = field->hash & mask;
    while (mIndex[bucket] != nullptr)
        bucket = (bucket + 1) & mask;
    mIndex[bucket] = field;
}

void FieldTable::rebuildIndex()
{
    // At most half full, so that a probe ends soon at an empty bucket.
    size_t buckets = 4 * kIndexedFieldCount;
    while (buckets < 2 * size())
        buckets *= 2;
    mIndex.assign(buckets, nullptr);
    for (Field* field : *this)
        insertInIndex(field);
}

} // namespace message_detail
