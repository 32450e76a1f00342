#include "world/CollisionGrid.h"

#include "platform/support/List.h"
#include "world/gameObject.h"

#include <algorithm>
#include <cmath>

namespace {

// Cell coordinates are clamped to -kCellRange..kCellRange - 1 so that a key packs them in 21
// bits each; clamping never parts two neighbouring cells, it only crowds the outermost ones.
const int64_t kCellRange = int64_t(1) << 20;
// An object farther out than this on any axis is checked against everything, so that the
// cells within it never need clamping.
const float kFarthestInCell = 100000;
const double kSmallestCell = 2.0 * kFarthestInCell / static_cast<double>(kCellRange);
// A cell is this much wider than the sum of the two largest radii in it: the float
// arithmetic of collisionCheck may find an overlap a few ulps beyond that sum.
const double kCellMargin = 1.001;
// Fewer cells than this over the objects' extent sort nothing apart.
const double kFewestUsefulCells = 64;
// The largest objects that may be left out of the cells when the cell size is chosen: every
// other object checks them, so they cost a pass over the list each.
const int32 kWideShare = 32;

gameObject* objectAt(const BList& list, int32 index)
{
    return static_cast<gameObject*>(list.ItemAt(index));
}

int64_t clampedCell(double coordinate, double cellsPerUnit)
{
    double cell = std::floor(coordinate * cellsPerUnit);
    if (cell < static_cast<double>(-kCellRange))
        return -kCellRange;
    if (cell > static_cast<double>(kCellRange - 1))
        return kCellRange - 1;
    return static_cast<int64_t>(cell);
}

int64_t packCell(int64_t x, int64_t y, int64_t z)
{
    return ((x + kCellRange) << 42) | ((y + kCellRange) << 21) | (z + kCellRange);
}

void unpackCell(int64_t key, int64_t& x, int64_t& y, int64_t& z)
{
    const int64_t mask = (int64_t(1) << 21) - 1;
    x = ((key >> 42) & mask) - kCellRange;
    y = ((key >> 21) & mask) - kCellRange;
    z = (key & mask) - kCellRange;
}

} // namespace

void collideEveryPair(const BList& list)
{
    // The checks add and mark objects but never change the list in play, nor whether an
    // object collides.
    int32 count = list.CountItems();
    std::vector<gameObject*> earlierColliding;
    earlierColliding.reserve(count);
    for (int32 later = 0; later < count; later++) {
        gameObject* a = objectAt(list, later);
        if (!a->collides())
            continue;
        for (gameObject* b : earlierColliding)
            a->collisionCheck(*b);
        earlierColliding.push_back(a);
    }
}

CollisionGrid::CollisionGrid(int32 fewestGridded) : mFewestGridded(fewestGridded) {}

void CollisionGrid::collide(const BList& list)
{
    mObjects.clear();
    int32 count = list.CountItems();
    for (int32 i = 0; i < count; i++) {
        gameObject* object = objectAt(list, i);
        if (object->collides())
            mObjects.push_back(object);
    }
    int32 colliding = static_cast<int32>(mObjects.size());

    mUsedGrid = colliding >= mFewestGridded && planCells();
    if (!mUsedGrid) {
        for (int32 later = 0; later < colliding; later++) {
            for (int32 earlier = 0; earlier < later; earlier++)
                mObjects[later]->collisionCheck(*mObjects[earlier]);
        }
        return;
    }

    mPlaces.assign(colliding, Place::Unplaced);
    mCells.resize(colliding);
    mNextInCell.resize(colliding);
    mWide.clear();
    startCells();
    for (int32 later = 0; later < colliding; later++) {
        checkAgainstEarlier(later);
        place(later);
    }
}

bool CollisionGrid::planCells()
{
    // The sizes of the objects that may go into cells (a NaN size fails every comparison).
    mSizes.clear();
    for (gameObject* object : mObjects) {
        if (std::fabs(object->iGlfX) <= kFarthestInCell &&
            std::fabs(object->iGlfY) <= kFarthestInCell &&
            std::fabs(object->iGlfZ) <= kFarthestInCell && object->iGlfSize <= kFarthestInCell)
            mSizes.push_back(object->iGlfSize);
    }
    int32 candidates = static_cast<int32>(mSizes.size());
    int32 colliding = static_cast<int32>(mObjects.size());
    if (candidates == 0 || candidates < colliding - colliding / 4)
        return false;

    // Cells fit the bulk: the few largest may stay out, unless they are no more than twice
    // the size of the largest that must go in.
    int32 leftOut = candidates / kWideShare;
    std::nth_element(mSizes.begin(), mSizes.begin() + (candidates - 1 - leftOut), mSizes.end());
    float mustFit = mSizes[candidates - 1 - leftOut];
    float limit = mustFit > 0 ? 2 * mustFit : 0;
    mLargestInCell = mustFit;
    for (float size : mSizes) {
        if (size <= limit && size > mLargestInCell)
            mLargestInCell = size;
    }
    mCellSize = std::max(2.0 * static_cast<double>(mLargestInCell) * kCellMargin, kSmallestCell);
    mCellsPerUnit = 1.0 / mCellSize;

    // A grid whose cells cover the objects only a few times over sorts nothing apart.
    float low[3] = {kFarthestInCell, kFarthestInCell, kFarthestInCell};
    float high[3] = {-kFarthestInCell, -kFarthestInCell, -kFarthestInCell};
    int32 inCells = 0;
    for (gameObject* object : mObjects) {
        if (!fitsCell(*object))
            continue;
        inCells++;
        const float at[3] = {object->iGlfX, object->iGlfY, object->iGlfZ};
        for (int axis = 0; axis < 3; axis++) {
            low[axis] = std::min(low[axis], at[axis]);
            high[axis] = std::max(high[axis], at[axis]);
        }
    }
    if (inCells < colliding - colliding / 4)
        return false;
    double cells = 1;
    for (int axis = 0; axis < 3; axis++)
        cells *= std::floor((static_cast<double>(high[axis]) - low[axis]) * mCellsPerUnit) + 1;
    return cells >= kFewestUsefulCells;
}

bool CollisionGrid::fitsCell(const gameObject& object) const
{
    // Written so that NaN fails.
    return std::fabs(object.iGlfX) <= kFarthestInCell &&
           std::fabs(object.iGlfY) <= kFarthestInCell &&
           std::fabs(object.iGlfZ) <= kFarthestInCell && object.iGlfSize <= mLargestInCell;
}

int64_t CollisionGrid::cellOf(const gameObject& object) const
{
    return packCell(clampedCell(object.iGlfX, mCellsPerUnit),
                    clampedCell(object.iGlfY, mCellsPerUnit),
                    clampedCell(object.iGlfZ, mCellsPerUnit));
}

void CollisionGrid::checkAgainstEarlier(int32 later)
{
    gameObject& a = *mObjects[later];
    int32 after = -1;
    for (;;) {
        if (!fitsCell(a)) {
            for (int32 earlier = after + 1; earlier < later; earlier++) {
                if (a.collisionCheck(*mObjects[earlier]))
                    relocate(earlier);
            }
            return;
        }
        // Two objects that fit a cell and overlap lie in the same or neighbouring cells.
        int64_t cell = cellOf(a);
        gatherCandidates(cell, after);
        bool moved = false;
        for (size_t i = 0; i < mCandidates.size() && !moved; i++) {
            int32 earlier = mCandidates[i];
            if (!a.collisionCheck(*mObjects[earlier]))
                continue;
            relocate(earlier);
            if (!fitsCell(a) || cellOf(a) != cell) {
                after = earlier;
                moved = true;
            }
        }
        if (!moved)
            return;
    }
}

void CollisionGrid::gatherCandidates(int64_t cell, int32 after)
{
    mCandidates.clear();
    int64_t x, y, z;
    unpackCell(cell, x, y, z);
    for (int64_t nx = std::max(x - 1, -kCellRange); nx <= std::min(x + 1, kCellRange - 1); nx++) {
        for (int64_t ny = std::max(y - 1, -kCellRange); ny <= std::min(y + 1, kCellRange - 1);
             ny++) {
            for (int64_t nz = std::max(z - 1, -kCellRange); nz <= std::min(z + 1, kCellRange - 1);
                 nz++) {
                Slot* slot = findSlot(packCell(nx, ny, nz));
                if (slot == nullptr)
                    continue;
                for (int32 entry = slot->head; entry >= 0; entry = mNextInCell[entry]) {
                    if (entry > after)
                        mCandidates.push_back(entry);
                }
            }
        }
    }
    for (auto wide = std::upper_bound(mWide.begin(), mWide.end(), after); wide != mWide.end();
         ++wide)
        mCandidates.push_back(*wide);
    std::sort(mCandidates.begin(), mCandidates.end());
}

void CollisionGrid::place(int32 index)
{
    if (fitsCell(*mObjects[index])) {
        int64_t cell = cellOf(*mObjects[index]);
        Slot& slot = slotFor(cell);
        mCells[index] = cell;
        mNextInCell[index] = slot.head;
        slot.head = index;
        mPlaces[index] = Place::Cell;
    } else {
        mWide.insert(std::upper_bound(mWide.begin(), mWide.end(), index), index);
        mPlaces[index] = Place::Wide;
    }
}

void CollisionGrid::unplace(int32 index)
{
    if (mPlaces[index] == Place::Wide) {
        mWide.erase(std::lower_bound(mWide.begin(), mWide.end(), index));
    } else if (mPlaces[index] == Place::Cell) {
        Slot* slot = findSlot(mCells[index]);
        int32* link = &slot->head;
        while (*link != index)
            link = &mNextInCell[*link];
        *link = mNextInCell[index];
    }
    mPlaces[index] = Place::Unplaced;
}

void CollisionGrid::relocate(int32 index)
{
    const gameObject& object = *mObjects[index];
    bool fits = fitsCell(object);
    if (fits && mPlaces[index] == Place::Cell && cellOf(object) == mCells[index])
        return;
    if (!fits && mPlaces[index] == Place::Wide)
        return;
    unplace(index);
    place(index);
}

void CollisionGrid::startCells()
{
    int bits = 6;
    while ((int64_t(1) << bits) < 4 * static_cast<int64_t>(mObjects.size()))
        bits++;
    if (bits > mSlotBits) {
        mSlotBits = bits;
        mSlots.assign(size_t(1) << bits, Slot{0, -1, 0});
        mStamp = 0;
    }
    mStamp++;
    if (mStamp == 0) {
        // After four billion passes every old stamp could look current again.
        for (Slot& slot : mSlots)
            slot.stamp = 0;
        mStamp = 1;
    }
    mSlotsUsed = 0;
}

CollisionGrid::Slot* CollisionGrid::findSlot(int64_t key)
{
    size_t mask = mSlots.size() - 1;
    size_t at = (static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> (64 - mSlotBits);
    for (;; at = (at + 1) & mask) {
        Slot& slot = mSlots[at];
        if (slot.stamp != mStamp)
            return nullptr;
        if (slot.key == key)
            return &slot;
    }
}

CollisionGrid::Slot& CollisionGrid::slotFor(int64_t key)
{
    if (Slot* found = findSlot(key))
        return *found;
    if (2 * (mSlotsUsed + 1) > static_cast<int32>(mSlots.size()))
        growSlots();
    size_t mask = mSlots.size() - 1;
    size_t at = (static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> (64 - mSlotBits);
    while (mSlots[at].stamp == mStamp)
        at = (at + 1) & mask;
    mSlots[at] = Slot{key, -1, mStamp};
    mSlotsUsed++;
    return mSlots[at];
}

void CollisionGrid::growSlots()
{
    std::vector<Slot> old;
    old.swap(mSlots);
    uint32_t oldStamp = mStamp;
    mSlotBits++;
    mSlots.assign(size_t(1) << mSlotBits, Slot{0, -1, 0});
    mStamp = 1;
    mSlotsUsed = 0;
    for (const Slot& slot : old) {
        if (slot.stamp == oldStamp)
            slotFor(slot.key).head = slot.head;
    }
}
