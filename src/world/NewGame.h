#pragma once

#include "platform/support/SupportDefs.h"

class ringMaster;

// The arena of a new game: the player's ship (size 2.5) at rest at the centre, in play, its
// viewpoint and its input object. Identifiers go on from lastId, so the ship is lastId + 1;
// the first tick throws the first wave. The caller owns the arena.
ringMaster* newGameArena(ringMaster** handle, int16 lastId);
