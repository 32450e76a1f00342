#include "world/WorldDigest.h"

#include "world/gameObject.h"
#include "world/ringMaster.h"
#include "world/ship.h"

#include <cstring>

namespace {

// FNV-1a, 64 bits.
class Fingerprint
{
public:
    void add(const void* bytes, size_t size)
    {
        const unsigned char* at = static_cast<const unsigned char*>(bytes);
        for (size_t i = 0; i < size; i++) {
            iU64Value ^= at[i];
            iU64Value *= 0x100000001b3ull;
        }
    }
    template <class Value> void add(Value value) { add(&value, sizeof value); }
    uint64 value() const { return iU64Value; }

private:
    uint64 iU64Value = 0xcbf29ce484222325ull;
};

} // namespace

uint64 worldDigest(const ringMaster& arena)
{
    Fingerprint print;
    for (int32 i = 0; i < arena.iBlObjects.CountItems(); i++) {
        const auto* object = static_cast<const gameObject*>(arena.iBlObjects.ItemAt(i));
        print.add(static_cast<int32>(object->type()));
        print.add(object->iI16GoId);
        for (float value :
             {object->iGlfX, object->iGlfY, object->iGlfZ, object->iGlfXMom, object->iGlfYMom,
              object->iGlfZMom, object->iQOrientation.iFQ, object->iQOrientation.iFX,
              object->iQOrientation.iFY, object->iQOrientation.iFZ, object->iGlfSize})
            print.add(value);
        const auto* hull = dynamic_cast<const ship*>(object);
        print.add(hull != nullptr ? hull->iGlfShieldsLeft : 0.0f);
    }
    print.add(arena.iGlfScore);
    // Only a game played together has players' scores; a game of one's own keeps the
    // digests its recordings hold.
    if (arena.together()) {
        for (int32 player = 0; player < arena.iIPlayers; player++)
            print.add(arena.iGlfPlayerScore[player]);
    }
    return print.value();
}
