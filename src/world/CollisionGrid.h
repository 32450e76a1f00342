#pragma once

#include "platform/support/SupportDefs.h"

#include <cstdint>
#include <vector>

class BList;
class gameObject;

// The collision pass of a tick without testing every pair: a uniform grid, its cells hashed
// and kept from one pass to the next, finds the earlier objects that a later one can reach.
//
// The outcome is that of collideEveryPair bit for bit: each colliding object, in list
// order, runs collisionCheck against the earlier colliding objects that it overlaps, in
// list order. Since a check pushes both objects apart, an object that was pushed looks
// again for what it may now reach, and an earlier object that was pushed moves to its new
// cell. Objects too large for the grid, non-finite or far outside the box are checked
// against everything; when the grid would not sort the objects apart (too few of them, or
// sizes too spread for any one cell size), the pass tests every pair.
//
// Relies on what collisionCheck and the reactions promise: a check that answers false
// changes nothing, and a check changes no object but the two it is given. One grid serves
// one thread.
class CollisionGrid
{
public:
    // Passes over fewer colliding objects than fewestGridded test every pair.
    explicit CollisionGrid(int32 fewestGridded = 48);

    // The collision pass over the objects of list (gameObject pointers, in play order).
    void collide(const BList& list);

    // Whether the last pass went through the grid rather than every pair.
    bool usedGrid() const { return mUsedGrid; }

private:
    enum class Place : uint8_t
    {
        Unplaced, // not yet checked: no earlier object for anyone
        Cell,     // listed in its cell
        Wide      // checked by every object after it
    };
    struct Slot
    {
        int64_t key;
        int32 head;
        uint32_t stamp;
    };

    // Chooses the cell size from the objects' sizes; false when the grid would not help.
    bool planCells();
    bool fitsCell(const gameObject& object) const;
    int64_t cellOf(const gameObject& object) const;
    void checkAgainstEarlier(int32 later);
    // Fills mCandidates with the placed objects after `after` that can reach cell, in order.
    void gatherCandidates(int64_t cell, int32 after);
    void place(int32 index);
    void unplace(int32 index);
    // Moves an object that a check pushed to the place its new position asks for.
    void relocate(int32 index);

    void startCells();
    Slot* findSlot(int64_t key);
    Slot& slotFor(int64_t key);
    void growSlots();

    int32 mFewestGridded;
    bool mUsedGrid = false;
    double mCellSize = 1;
    double mCellsPerUnit = 1;
    float mLargestInCell = 0;

    // One entry per colliding object, in list order.
    std::vector<gameObject*> mObjects;
    std::vector<Place> mPlaces;
    std::vector<int64_t> mCells;
    std::vector<int32> mNextInCell;
    // The placed objects that are not in a cell, in list order.
    std::vector<int32> mWide;
    std::vector<int32> mCandidates;
    std::vector<float> mSizes;

    // Open addressing; a slot whose stamp is not mStamp is free, so that clearing the cells
    // between passes costs nothing.
    std::vector<Slot> mSlots;
    uint32_t mStamp = 0;
    int32 mSlotsUsed = 0;
    int mSlotBits = 0;
};

// The collision pass that tests every pair: each colliding object of list, in order,
// against the colliding objects before it. What CollisionGrid must match.
void collideEveryPair(const BList& list);
