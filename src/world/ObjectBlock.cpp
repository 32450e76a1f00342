#include "world/ObjectBlock.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

namespace {

// Blocks given back beyond these are freed: a few cover the snapshots that the application
// and its windows hold at once.
const size_t kFreeBlocksKept = 4;
// Room a block keeps for each object until snapshots have shown what they need.
const size_t kFirstBytesPerObject = 192;

} // namespace

struct ObjectBlockPool
{
    std::mutex lock;
    std::vector<ObjectBlock*> free;
    std::atomic<size_t> bytesPerObject{kFirstBytesPerObject};

    static ObjectBlockPool& instance()
    {
        // Never destroyed: a snapshot may be deleted while the program is ending.
        static ObjectBlockPool* pool = new ObjectBlockPool;
        return *pool;
    }

    ObjectBlock* take(size_t bytes)
    {
        ObjectBlock* stale = nullptr;
        ObjectBlock* block = nullptr;
        {
            std::lock_guard<std::mutex> guard(lock);
            auto fits = std::find_if(free.begin(), free.end(), [bytes](ObjectBlock* candidate) {
                return candidate->mCapacity >= bytes;
            });
            if (fits != free.end()) {
                block = *fits;
                free.erase(fits);
            } else if (!free.empty()) {
                // Too small for snapshots this large; a larger one replaces it.
                stale = free.back();
                free.pop_back();
            }
        }
        delete stale;
        if (block == nullptr)
            block = new ObjectBlock(bytes + bytes / 4);
        block->mUsed = 0;
        block->mShortBy = 0;
        block->mToDestroy.clear();
        return block;
    }

    void giveBack(ObjectBlock* block)
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            if (free.size() < kFreeBlocksKept) {
                free.push_back(block);
                return;
            }
        }
        delete block;
    }
};

ObjectBlock* ObjectBlock::take(size_t count)
{
    ObjectBlockPool& pool = ObjectBlockPool::instance();
    return pool.take(std::max<size_t>(count, 1) * pool.bytesPerObject.load());
}

void ObjectBlock::giveBack(ObjectBlock* block)
{
    if (block != nullptr)
        ObjectBlockPool::instance().giveBack(block);
}

ObjectBlock::ObjectBlock(size_t capacity)
    : mStorage(static_cast<char*>(::operator new(capacity))), mCapacity(capacity)
{
}

ObjectBlock::~ObjectBlock()
{
    ::operator delete(mStorage);
}

void ObjectBlock::noteFilled(size_t count)
{
    if (count == 0 || mShortBy == 0)
        return;
    std::atomic<size_t>& perObject = ObjectBlockPool::instance().bytesPerObject;
    size_t needed = (mUsed + mShortBy + count - 1) / count;
    size_t known = perObject.load();
    while (needed > known && !perObject.compare_exchange_weak(known, needed)) {
    }
}

bool ObjectBlock::forget(gameObject* object)
{
    auto found = std::find(mToDestroy.begin(), mToDestroy.end(), object);
    if (found == mToDestroy.end())
        return false;
    mToDestroy.erase(found);
    return true;
}
