// The listener's reading of datagrams, without a socket: records of several senders go
// through the per-sender payload reader, every payload it completes is rebuilt with the
// listener's prototypes, and every object rebuilt plays a few ticks in an arena with a rock
// and a shot. Whatever the bytes, nothing may crash or hang, the reader keeps no more than
// one payload per sender and a bounded number of senders, and every rebuilt object is one
// the game's rules allow.

#include "DatagramRecords.h"
#include "PlayInArena.h"

#include "net/NetLimits.h"
#include "net/PayloadReader.h"
#include "net/PrototypeWalk.h"
#include "platform/support/List.h"
#include "world/projectile.h"
#include "world/ringMaster.h"
#include "world/rock.h"
#include "world/ship.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "datagram reader: %s\n", what);
        std::abort();
    }
}

BNetAddress senderAddress(int sender)
{
    return BNetAddress("127.0.0.1", static_cast<uint16>(40000 + sender));
}

// The prototypes as the combat listener registers them, built once.
BList& prototypes()
{
    static BList* list = [] {
        auto* made = new BList();
        made->AddItem(new projectile(1.0f, nullptr));
        made->AddItem(new ship(2.5f, nullptr));
        return made;
    }();
    return *list;
}

void play(gameObject* object)
{
    check(std::isfinite(object->iGlfSize) && object->iGlfSize > 0, "a rebuilt size is playable");
    playInArena(object, true, false, 3);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DatagramReader reader;
    std::vector<ReceivedPayload> payloads;
    datagramRecords::forEachRecord(data, size, [&](const datagramRecords::Record& record) {
        BNetAddress from = senderAddress(record.sender);
        payloads.clear();
        reader.take(from, record.bytes, record.size, payloads);
        check(reader.partialSenders() <= netLimits::kMostPartialSenders, "senders are bounded");
        check(reader.buffered(from) < netLimits::kLargestPayloadBytes,
              "a sender keeps less than one payload");
        for (ReceivedPayload& payload : payloads) {
            gameObject* object =
                rebuildFromPrototypes(prototypes(), payload.kind, &payload.archive);
            if (object != nullptr)
                play(object);
        }
    });
    return 0;
}
