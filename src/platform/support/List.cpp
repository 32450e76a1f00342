/*
 * Keeps pointers in one heap array that grows through reserve and is freed only with the list.
 * Adding secures room before it touches the items, so a failed allocation leaves them as they
 * were; removing closes the gap, so order holds. Searches compare the pointers themselves, not
 * what they point to.
 */
#include "platform/support/List.h"

#include <cstdlib>
#include <cstring>

BList::BList(int32 blockSize) : mBlockSize(blockSize > 0 ? blockSize : 1) {}

BList::BList(const BList& other) : mBlockSize(other.mBlockSize)
{
    AddList(&other);
}

BList& BList::operator=(const BList& other)
{
    if (this != &other) {
        MakeEmpty();
        AddList(&other);
    }
    return *this;
}

BList::~BList()
{
    std::free(mItems);
}

bool BList::reserve(int32 count)
{
    if (count <= mCapacity)
        return true;
    // Rounds up to whole blocks: with blocks of 20, a count of 21 gives (21 + 19) / 20 * 20 = 40.
    int32 capacity = (count + mBlockSize - 1) / mBlockSize * mBlockSize;
    void** items = static_cast<void**>(std::realloc(mItems, sizeof(void*) * capacity));
    if (items == nullptr)
        return false;
    mItems = items;
    mCapacity = capacity;
    return true;
}

bool BList::AddItem(void* item, int32 index)
{
    if (index < 0 || index > mCount || !reserve(mCount + 1))
        return false;
    std::memmove(mItems + index + 1, mItems + index, sizeof(void*) * (mCount - index));
    mItems[index] = item;
    mCount++;
    return true;
}

bool BList::AddList(const BList* list)
{
    if (list == nullptr)
        return false;
    int32 added = list->mCount;
    if (added == 0)
        return true;
    // When list is this list, reserve may move the array, so list->mItems must be read only
    // afterwards.
    if (!reserve(mCount + added))
        return false;
    // memmove: the list may be appended to itself.
    std::memmove(mItems + mCount, list->mItems, sizeof(void*) * added);
    mCount += added;
    return true;
}

void* BList::RemoveItem(int32 index)
{
    if (index < 0 || index >= mCount)
        return nullptr;
    void* item = mItems[index];
    std::memmove(mItems + index, mItems + index + 1, sizeof(void*) * (mCount - index - 1));
    mCount--;
    return item;
}

bool BList::RemoveItem(void* item)
{
    int32 index = IndexOf(item);
    if (index < 0)
        return false;
    RemoveItem(index);
    return true;
}

void BList::MakeEmpty()
{
    // The capacity stays, so refilling up to it allocates nothing.
    mCount = 0;
}

void* BList::ItemAt(int32 index) const
{
    return index >= 0 && index < mCount ? mItems[index] : nullptr;
}

void* BList::FirstItem() const
{
    return ItemAt(0);
}

void* BList::LastItem() const
{
    // An empty list asks for index -1, which ItemAt answers with null.
    return ItemAt(mCount - 1);
}

bool BList::HasItem(void* item) const
{
    return IndexOf(item) >= 0;
}

int32 BList::IndexOf(void* item) const
{
    for (int32 i = 0; i < mCount; i++) {
        if (mItems[i] == item)
            return i;
    }
    return -1;
}
