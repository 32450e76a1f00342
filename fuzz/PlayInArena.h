#pragma once

// What the targets that rebuild game objects do with one: a few ticks in an arena of its
// own, beside a rock at rest and a shot flying into it (and, when asked, a ship that views
// the arena, so that a wave can be thrown), so that hits, bursts and flushes run on it. The
// arena takes the object over.

#include "world/projectile.h"
#include "world/ringMaster.h"
#include "world/rock.h"
#include "world/ship.h"

inline void playInArena(gameObject* object, bool fromNetwork, bool withShip, int ticks)
{
    ringMaster* live = nullptr;
    ringMaster arena(&live);
    live = &arena;
    if (withShip) {
        ship* player = new ship(2.5f, &live);
        player->setLocation(object->iGlfX, object->iGlfY + 6, object->iGlfZ);
        arena.addObject(player, false);
        arena.viewFrom(player);
    }
    rock* stone = new rock(4.0f, &live);
    stone->setLocation(object->iGlfX + 1, object->iGlfY, object->iGlfZ);
    stone->setMom(0, 0, 0);
    projectile* shot = new projectile(1.0f, &live);
    shot->setLocation(object->iGlfX - 1, object->iGlfY, object->iGlfZ);
    shot->setMom(0.5f, 0, 0);
    object->iRingMasterHandle = &live;
    arena.addObject(stone, false);
    arena.addObject(shot, false);
    arena.addObject(object, fromNetwork);
    arena.flushObjects();
    for (int tick = 0; tick < ticks; tick++) {
        arena.collideObjects();
        arena.moveObjects();
    }
}
