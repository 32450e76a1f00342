#pragma once

#include "platform/support/SupportDefs.h"

// An ordered array of untyped pointers that grows in blocks of a fixed number of items.
// The list never owns what its items point to.
class BList
{
public:
    explicit BList(int32 blockSize = 20);
    BList(const BList& other);
    BList& operator=(const BList& other);
    ~BList();

    // Appends; answers false only when memory runs out.
    bool AddItem(void* item)
    {
        // Appending within the room there is moves nothing.
        if (mCount < mCapacity) {
            mItems[mCount++] = item;
            return true;
        }
        return AddItem(item, mCount);
    }
    // Inserts at index (0 = the front); false when index is past the end.
    bool AddItem(void* item, int32 index);
    // Appends every item of list, in its order.
    bool AddList(const BList* list);

    // Removes and returns the item at index (later items move up); null when out of range.
    void* RemoveItem(int32 index);
    // Removes the first occurrence of item; false when it is not listed.
    bool RemoveItem(void* item);
    void MakeEmpty();

    void* ItemAt(int32 index) const;
    void* FirstItem() const;
    void* LastItem() const;
    bool HasItem(void* item) const;
    int32 IndexOf(void* item) const;
    int32 CountItems() const { return mCount; }
    bool IsEmpty() const { return mCount == 0; }
    void** Items() const { return mItems; }

private:
    bool reserve(int32 count);

    void** mItems = nullptr;
    int32 mCount = 0;
    int32 mCapacity = 0;
    int32 mBlockSize;
};
