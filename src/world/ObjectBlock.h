#pragma once

#include <cstddef>
#include <vector>

class gameObject;

// One block of memory that holds the copies of a snapshot's objects side by side, so that a
// snapshot costs one allocation rather than one per object and is released whole.
//
// Blocks come from a pool and go back to it: the simulation thread takes one for every
// snapshot, the application gives it back when it deletes the snapshot, on its own thread,
// late or never. The pool makes a new block whenever none is free and keeps a few of those
// given back for the next snapshots. take and giveBack are safe from any thread; a block
// itself is used by one thread at a time.
class ObjectBlock
{
public:
    // A free block with room for about count objects (as many as the snapshots so far
    // needed each); the caller owns it until giveBack.
    static ObjectBlock* take(size_t count);
    // Back to the pool, once every object built in it has been destroyed.
    static void giveBack(ObjectBlock* block);

    ObjectBlock(const ObjectBlock&) = delete;
    ObjectBlock& operator=(const ObjectBlock&) = delete;

    // Room for one object, or null when the block is full (the object then goes to the heap
    // and the block's shortfall is noted for the next ones).
    void* allocate(size_t size, size_t alignment)
    {
        size_t start = (mUsed + alignment - 1) / alignment * alignment;
        if (alignment > kLargestAlignment || start > mCapacity || size > mCapacity - start) {
            mShortBy += size + alignment;
            return nullptr;
        }
        mUsed = start + size;
        return mStorage + start;
    }
    // Tells the pool how much room count objects took, so that later blocks fit them.
    void noteFilled(size_t count);
    // Whether object lies in this block, so that it is destroyed in place, not deleted.
    bool holds(const void* object) const
    {
        const char* at = static_cast<const char*>(object);
        return at >= mStorage && at < mStorage + mCapacity;
    }
    // Notes a copy built here whose destructor must run before the block goes back. Copies
    // of classes whose destructors do nothing are not noted, and their storage is reused
    // without one.
    void keepForDestruction(gameObject* object) { mToDestroy.push_back(object); }
    // Takes object off the copies to destroy; answers whether it was one of them.
    bool forget(gameObject* object);
    const std::vector<gameObject*>& toDestroy() const { return mToDestroy; }

private:
    static const size_t kLargestAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

    explicit ObjectBlock(size_t capacity);
    ~ObjectBlock();

    char* mStorage;
    size_t mCapacity;
    size_t mUsed = 0;
    size_t mShortBy = 0;
    std::vector<gameObject*> mToDestroy;

    friend struct ObjectBlockPool;
};
