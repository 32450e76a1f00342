#include "ArenaBuilder.h"

#include "world/NewGame.h"
#include "world/rock.h"
#include "world/ship.h"

ship* putShipAtCentre(ringMaster& arena, ringMaster** handle)
{
    ActingWorld acting(arena.iWsSources);
    ship* player = putInPlay(arena, new ship(2.5f, handle), GLvector(0, 0, 0));
    arena.viewFrom(player);
    arena.inputTo(player);
    return player;
}

ringMaster* newGame(ringMaster** handle, int16 lastId)
{
    ringMaster* arena = newGameArena(handle, lastId);
    *handle = arena;
    return arena;
}

void putShipFacingRock(ringMaster& arena, ringMaster** handle)
{
    putShipAtCentre(arena, handle);
    putInPlay(arena, new rock(3.0f, handle), GLvector(0, 0, 10));
}
