// A game object's archive, as a document or a datagram may bring one: the first byte names
// the kind whose Instantiate rebuilds it (rock, shot, ship, shield power-up), the rest is the
// flattened archive. Whatever is rebuilt plays a few ticks beside a rock, a shot flying into
// it and a ship, so that hits, bursts and new waves run on it. Nothing may crash or hang, and
// every object rebuilt has a size the game can play with.

#include "FuzzCheck.h"
#include "PlayInArena.h"

#include "platform/app/Message.h"
#include "world/projectile.h"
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
    playInArena(object, false, true, 4);
    return 0;
}
