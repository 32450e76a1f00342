#include "ArenaBuilder.h"

#include "world/NewGame.h"
#include "world/fragment.h"
#include "world/projectile.h"
#include "world/rock.h"
#include "world/shieldThing.h"
#include "world/ship.h"

#include <random>

namespace {

// Places from a generator of the caller's, so that every arena built is the same.
template <class Object> void placeAnywhere(ringMaster& arena, Object* object, std::mt19937& random)
{
    std::uniform_real_distribution<float> coordinate(-22, 22);
    float x = coordinate(random);
    float y = coordinate(random);
    float z = coordinate(random);
    object->setLocation(x, y, z);
    object->setMom(0, 0, 0);
    arena.addObject(object, false);
}

} // namespace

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

void putBusyArena(ringMaster& arena, ringMaster** handle)
{
    std::mt19937 random(1);
    auto spread = [&](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    ship* craft = new ship(2.5f, handle);
    craft->setLocation(0, 0, 0);
    craft->iIShieldDisplayCounter = 5;
    arena.addObject(craft, false);
    arena.viewFrom(craft);
    arena.inputTo(craft);
    for (int i = 0; i < 40; i++)
        placeAnywhere(arena, new rock(spread(1, 7), handle), random);
    for (int i = 0; i < 3; i++)
        placeAnywhere(arena, new shieldThing(spread(1, 3), handle), random);
    for (int i = 0; i < 12; i++) {
        projectile* shot = new projectile(1.0f, handle);
        shot->iISpin = 10 * i;
        placeAnywhere(arena, shot, random);
    }
    for (int i = 0; i < 60; i++)
        placeAnywhere(arena, new fragment(spread(0.5f, 1.6f), 1.0f, 0.71f, 0.2f, 40, handle),
                      random);
    arena.flushObjects();
}
