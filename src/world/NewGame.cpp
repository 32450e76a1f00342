#include "world/NewGame.h"

#include "world/WorldSources.h"
#include "world/ringMaster.h"
#include "world/ship.h"

namespace {

const float kShipSize = 2.5f;

} // namespace

ringMaster* newGameArena(ringMaster** handle, int16 lastId)
{
    ringMaster* arena = new ringMaster(handle);
    arena->iWsSources.iWiIds.setLast(lastId);
    ActingWorld acting(arena->iWsSources);
    ship* player = new ship(kShipSize, handle);
    player->setLocation(0, 0, 0);
    player->setMom(0, 0, 0);
    arena->addObject(player, false);
    arena->viewFrom(player);
    arena->inputTo(player);
    arena->flushObjects();
    return arena;
}
