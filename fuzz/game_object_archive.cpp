// A game object's archive, as a document or a datagram may bring one: the first byte names
// the kind whose Instantiate rebuilds it (rock, shot, ship, shield power-up), the rest is the
// flattened archive. Whatever is rebuilt plays a few ticks beside a rock, a shot flying into
// it and a ship, so that hits, bursts and new waves run on it. Nothing may crash or hang, and
// every object rebuilt has a size the game can play with.

#include "FuzzCheck.h"

#include "platform/app/Message.h"
#include "world/projectile.h"
#include "world/ringMaster.h"
#include "world/rock.h"
#include "world/shieldThing.h"
#include "world/ship.h"

#include <cmath>

namespace {

gameObject& prototype(uint8_t kind)
{
    static rock stone(3.0f, nullptr);
    static projectile shot(1.0f, nullptr);
    static ship player(2.5f, nullptr);
    static shieldThing power(2.0f, nullptr);
    gameObject* const kinds[] = {&stone, &shot, &player, &power};
    return *kinds[kind % 4];
}

void play(gameObject* object)
{
    ringMaster* live = nullptr;
    ringMaster arena(&live);
    live = &arena;
    ship* player = new ship(2.5f, &live);
    player->setLocation(object->iGlfX, object->iGlfY + 6, object->iGlfZ);
    rock* stone = new rock(4.0f, &live);
    stone->setLocation(object->iGlfX + 1, object->iGlfY, object->iGlfZ);
    stone->setMom(0, 0, 0);
    projectile* shot = new projectile(1.0f, &live);
    shot->setLocation(object->iGlfX - 1, object->iGlfY, object->iGlfZ);
    shot->setMom(0.5f, 0, 0);
    object->iRingMasterHandle = &live;
    arena.addObject(player, false);
    arena.viewFrom(player);
    arena.addObject(stone, false);
    arena.addObject(shot, false);
    arena.addObject(object, false);
    arena.flushObjects();
    for (int tick = 0; tick < 4; tick++) {
        arena.collideObjects();
        arena.moveObjects();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    BMessage archive;
    if (archive.Unflatten(reinterpret_cast<const char*>(data + 1),
                          static_cast<ssize_t>(size - 1)) != B_OK)
        return 0;
    BArchivable* rebuilt = prototype(data[0]).Instantiate(&archive);
    gameObject* object = dynamic_cast<gameObject*>(rebuilt);
    if (object == nullptr) {
        delete rebuilt;
        return 0;
    }
    FUZZ_CHECK(std::isfinite(object->iGlfSize) && object->iGlfSize > 0,
               "a rebuilt object has a playable size");
    play(object);
    return 0;
}
