#pragma once

#include "platform/support/SupportDefs.h"

class ringMaster;

// The arena of a new game: the player's ship (size 2.5) at rest at the centre, in play, its
// viewpoint and its input object. Identifiers go on from lastId, so the ship is lastId + 1;
// the first tick throws the first wave. The caller owns the arena.
ringMaster* newGameArena(ringMaster** handle, int16 lastId);

// The arena of a round played together by `players` (2 to 4): one ship per player, player
// p's ship lastId + 1 + p, at rest in a row across the centre (6 apart on the x axis, all
// noses along +z, so that no ship starts in another's line of fire). Every game of the
// round builds the same arena, except for the ship it views from and takes input from, the
// local player's, which alone plays the new game's sound. The caller owns the arena.
ringMaster* newTogetherArena(ringMaster** handle, int16 lastId, int32 players, int32 localPlayer);
