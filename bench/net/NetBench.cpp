#include "net/CombatListener.h"
#include "net/PayloadWriter.h"
#include "platform/app/Message.h"
#include "platform/net/NetBuffer.h"
#include "platform/net/NetEndpoint.h"
#include "protocol/MessageCodes.h"
#include "sim/zuffMoveThread.h"
#include "world/projectile.h"
#include "world/ringMaster.h"
#include "world/rock.h"
#include "world/ship.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

const double kTickPeriodSeconds = 33333e-6;
// Datagrams sent before waiting for them to be read, so the socket's queue never overflows.
const int64_t kBatch = 32;

// The real driver, counting and deleting the objects handed to it instead of playing them.
class CountingDriver : public zuffMoveThread
{
public:
    CountingDriver() : zuffMoveThread(nullptr, kStandaloneMode) {}
    void MessageReceived(BMessage* message) override
    {
        void* pointer = nullptr;
        if (message->what == kMsgAddGameObject &&
            message->FindPointer("gameObject", &pointer) == B_OK) {
            delete static_cast<gameObject*>(pointer);
            received++;
            return;
        }
        zuffMoveThread::MessageReceived(message);
    }
    std::atomic<int64_t> received{0};
};

BNetBuffer shipPayload()
{
    ringMaster* noArena = nullptr;
    ship remote(2.5f, &noArena);
    remote.setLocation(3, -2, 8).setMom(0.1f, 0, -0.2f);
    BMessage archive(0);
    remote.Archive(&archive, true);
    BNetBuffer payload;
    appendPayload(payload, 'ship', archive);
    return payload;
}

void waitUntil(const std::atomic<int64_t>& count, int64_t wanted)
{
    while (count.load() < wanted)
        std::this_thread::yield();
}

// The reference: the same datagrams from one endpoint to another, read by a thread that
// only receives them.
void BM_BareUdp(benchmark::State& state)
{
    BNetBuffer payload = shipPayload();
    BNetEndpoint receiver;
    receiver.Bind(BNetAddress("127.0.0.1", 0));
    BNetAddress to = receiver.LocalAddress();
    std::atomic<int64_t> received{0};
    std::thread reader([&] {
        BNetBuffer datagram;
        BNetAddress from;
        for (;;) {
            datagram.MakeEmpty();
            if (receiver.ReceiveFrom(datagram, 65535, from) < 0)
                return;
            received++;
        }
    });
    BNetEndpoint sender;
    int64_t sent = 0;
    for (auto _ : state) {
        for (int64_t i = 0; i < kBatch; i++)
            sender.SendTo(payload, to);
        sent += kBatch;
        waitUntil(received, sent);
    }
    receiver.Close();
    reader.join();
    state.SetItemsProcessed(sent);
}
BENCHMARK(BM_BareUdp)->UseRealTime()->Unit(benchmark::kMicrosecond);

// A ship's archive per datagram, read by the listener thread, rebuilt with the ship
// prototype, its identifier translated and handed to the driver.
void BM_ReceiveAndRebuild(benchmark::State& state)
{
    BNetBuffer payload = shipPayload();
    CountingDriver* driver = new CountingDriver();
    driver->Run();
    int64_t sent = 0;
    {
        CombatListener listener(driver, 0);
        BNetAddress to = listener.Address();
        listener.Go();
        BNetEndpoint sender;
        for (auto _ : state) {
            for (int64_t i = 0; i < kBatch; i++)
                sender.SendTo(payload, to);
            sent += kBatch;
            waitUntil(driver->received, sent);
        }
    }
    if (driver->Lock())
        driver->Quit();
    state.SetItemsProcessed(sent);
}
BENCHMARK(BM_ReceiveAndRebuild)->UseRealTime()->Unit(benchmark::kMicrosecond);

// One network update of an arena of 200 objects with a listener installed that sends to one
// peer: every object marked for updates (range(0) of them) is archived and posted to the
// sender loop, which sends it. The time is the simulation thread's; tick_share is that time
// as a fraction of the tick period.
void BM_SendPerTick(benchmark::State& state)
{
    const int marked = static_cast<int>(state.range(0));
    CountingDriver* driver = new CountingDriver();
    driver->Run();
    BNetEndpoint sink;
    sink.Bind(BNetAddress("127.0.0.1", 0));
    std::atomic<int64_t> sunk{0};
    std::thread drain([&] {
        BNetBuffer datagram;
        BNetAddress from;
        while (sink.ReceiveFrom(datagram, 65535, from) >= 0) {
            datagram.MakeEmpty();
            sunk++;
        }
    });
    double seconds = 0;
    {
        CombatListener listener(driver, 0);
        listener.Go();
        BNetAddress peer = sink.LocalAddress();
        listener.AddOpponent(peer);

        ringMaster* live = nullptr;
        ringMaster arena(&live);
        live = &arena;
        for (int i = 0; i < 200; i++) {
            gameObject* object = i % 2 == 0 ? static_cast<gameObject*>(new rock(1.0f, &live))
                                            : new projectile(1.0f, &live);
            object->setLocation(-20 + (i % 40), -20 + (i / 40) * 8, 0).setMom(0.01f, 0, 0);
            object->mBNetUpdates = i < marked;
            arena.iBlObjects.AddItem(object);
        }
        ringMaster::sOlOpponentListener = &listener;
        for (auto _ : state) {
            auto start = std::chrono::steady_clock::now();
            arena.netUpdateObjects();
            seconds +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        ringMaster::sOlOpponentListener = nullptr;
    }
    sink.Close();
    drain.join();
    if (driver->Lock())
        driver->Quit();
    state.counters["tick_share"] =
        state.iterations() > 0 ? seconds / state.iterations() / kTickPeriodSeconds : 0;
    state.counters["datagrams"] = static_cast<double>(sunk.load());
}
BENCHMARK(BM_SendPerTick)->Arg(1)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
