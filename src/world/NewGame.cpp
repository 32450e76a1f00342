#include "world/NewGame.h"

#include "world/Players.h"
#include "world/WorldEchoes.h"
#include "world/WorldSources.h"
#include "world/ringMaster.h"
#include "world/ship.h"

#include <algorithm>
#include <optional>

namespace {

const float kShipSize = 2.5f;
// Two ships' reach is 5: a row 6 apart leaves them clear of each other.
const float kShipSpacing = 6;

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

ringMaster* newTogetherArena(ringMaster** handle, int16 lastId, int32 players, int32 localPlayer)
{
    players = std::clamp<int32>(players, 2, kMostPlayers);
    ringMaster* arena = new ringMaster(handle);
    arena->iIPlayers = players;
    arena->iWsSources.iWiIds.setLast(lastId);
    ActingWorld acting(arena->iWsSources);
    for (int32 player = 0; player < players; player++) {
        ship* hull;
        {
            // One new game's sound, not one per ship.
            std::optional<WorldEchoes> quiet;
            if (player != localPlayer)
                quiet.emplace(WorldEchoes::Sounds::kSilent);
            hull = new ship(kShipSize, handle);
        }
        hull->iIPlayer = player;
        float x = (static_cast<float>(player) - static_cast<float>(players - 1) / 2) * kShipSpacing;
        hull->setLocation(x, 0, 0);
        hull->setMom(0, 0, 0);
        arena->addObject(hull, false);
        if (player == localPlayer) {
            arena->viewFrom(hull);
            arena->inputTo(hull);
        }
    }
    arena->flushObjects();
    return arena;
}
