#pragma once

// Arenas as tests and benchmarks build them: objects put into play as the game puts them
// there, added and flushed at once.

#include "math/GLvector.h"
#include "world/ringMaster.h"

class ship;

// Adds object to arena and flushes, so that it is in play at once with the place and motion
// it has. The arena owns it from then on.
template <class Object> Object* putInPlay(ringMaster& arena, Object* object)
{
    arena.addObject(object, false);
    arena.flushObjects();
    return object;
}

// The same, placed at location and moving with velocity first.
template <class Object>
Object* putInPlay(ringMaster& arena, Object* object, const GLvector& location,
                  const GLvector& velocity = GLvector(0, 0, 0))
{
    object->setLocation(location.iGlfX, location.iGlfY, location.iGlfZ);
    object->setMom(velocity.iGlfX, velocity.iGlfY, velocity.iGlfZ);
    return putInPlay(arena, object);
}

// The player's ship as a new game places it: size 2.5, at rest at the centre, in play, and
// the arena's viewpoint and input object.
ship* putShipAtCentre(ringMaster& arena, ringMaster** handle);

// A new game as the application builds one: an arena with the player's ship at the
// centre, its identifiers going on from lastId. *handle points at the arena; the caller
// owns it.
ringMaster* newGame(ringMaster** handle, int16 lastId = 0);

// What the tests of the game's view draw: the player's ship at the centre looking at a rock
// of size 3 ten ahead of it, on +z.
void putShipFacingRock(ringMaster& arena, ringMaster** handle);

// A busy arena, the same on every call: the ship at the centre with its shield bubble
// showing, 40 rocks of sizes 1 to 7, 3 power-ups, 12 shots and 60 fragments spread over the
// box at rest. For what measures or stresses drawing.
void putBusyArena(ringMaster& arena, ringMaster** handle);
