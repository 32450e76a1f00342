#pragma once

// The fixture of the tests of game objects in an arena of their own, on a world clock the
// test moves.

#include "ArenaBuilder.h"
#include "WorldTestClock.h"

#include "world/gameObject.h"
#include "world/ringMaster.h"
#include "world/ship.h"

#include <gtest/gtest.h>

#include <vector>

class ArenaFixture : public ::testing::Test
{
protected:
    enum class Start
    {
        Empty,   // an arena with nothing in it
        NewGame, // a new game's arena with the player's ship
        Later    // no arena yet: the test makes it
    };

    explicit ArenaFixture(Start start = Start::Empty);
    // Deletes the arena with everything in it.
    ~ArenaFixture() override;

    // Puts the object into play in the arena at location, moving with velocity; the
    // overload with floats places it on the x axis, moving along it.
    template <class T>
    T* inPlay(T* object, const GLvector& location, const GLvector& velocity = GLvector(0, 0, 0))
    {
        return putInPlay(*arena, object, location, velocity);
    }
    template <class T> T* inPlay(T* object, float x, float vx)
    {
        return inPlay(object, GLvector(x, 0, 0), GLvector(vx, 0, 0));
    }
    // The objects in play, in list order.
    std::vector<gameObject*> inPlay() const;
    bool listed(gameObject* object) const;
    // How many objects of that type wait to come into play.
    int countNew(ObjectKind kind) const;

    // The handle the arena's objects keep, pointing at the arena.
    ringMaster* live = nullptr;
    ringMaster* arena = nullptr;
    // Begins ticks on arena, whose world acts on the test's thread from the first move on.
    WorldTestClock clock{arena};
    // The player's ship of a new game.
    ship* player = nullptr;
};
