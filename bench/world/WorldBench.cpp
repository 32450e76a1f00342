// What a simulation tick and a snapshot cost as the arena fills, and how fast a whole game
// runs when nothing paces it. The simulation's period is 33,333 µs. Ticks are set against
// the tick of 200 objects and snapshots against a memcpy of the same objects' bytes, both
// measured in the same run.
#include "ArenaBuilder.h"
#include "ScriptedPilot.h"
#include "TestClock.h"

#include "world/fragment.h"
#include "world/projectile.h"
#include "world/ringMaster.h"
#include "world/rock.h"
#include "world/shieldThing.h"
#include "world/ship.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace {

// Nanoseconds per iteration of the last run of a benchmark, by its argument, for the ratios
// of the benchmarks that run after it.
std::map<int64_t, double> gTickNs;
std::map<int64_t, double> gObjectBytesCopyNs;

// Times the benchmark loop on the wall clock, as the benchmark library does, so that one
// benchmark can be set against another measured earlier in the same run.
class LoopTimer
{
public:
    LoopTimer() : mStart(std::chrono::steady_clock::now()) {}
    double nanosecondsPer(const benchmark::State& state) const
    {
        std::chrono::duration<double, std::nano> elapsed =
            std::chrono::steady_clock::now() - mStart;
        return state.iterations() > 0 ? elapsed.count() / static_cast<double>(state.iterations())
                                      : 0;
    }

private:
    std::chrono::steady_clock::time_point mStart;
};

float randomIn(float low, float high)
{
    return low + (high - low) * static_cast<float>(rand()) / static_cast<float>(RAND_MAX);
}

void scatterAtRandom(gameObject* object)
{
    object->setLocation(randomIn(-22, 22), randomIn(-22, 22), randomIn(-22, 22));
    object->setMom(randomIn(-0.3f, 0.3f), randomIn(-0.3f, 0.3f), randomIn(-0.3f, 0.3f));
}

// count small rocks drifting through the box: every one collides, none breaks, so the count
// holds from tick to tick.
ringMaster* arenaOfRocks(ringMaster** handle, int count)
{
    srand(1);
    ringMaster* arena = new ringMaster(handle);
    *handle = arena;
    for (int i = 0; i < count; i++) {
        rock* drifting = new rock(randomIn(0.5f, 1.0f), handle);
        scatterAtRandom(drifting);
        arena->addObject(drifting, false);
    }
    arena->flushObjects();
    return arena;
}

// A ship and count - 1 objects of every other kind, as a busy game has them.
ringMaster* arenaOfEveryKind(ringMaster** handle, int count)
{
    srand(1);
    ringMaster* arena = new ringMaster(handle);
    *handle = arena;
    ship* player = new ship(2.5f, handle);
    player->setLocation(0, 0, 0).setMom(0, 0, 0);
    arena->addObject(player, false);
    arena->viewFrom(player);
    arena->inputTo(player);
    for (int i = 1; i < count; i++) {
        gameObject* object;
        switch (i % 3) {
        case 0:
            object = new rock(randomIn(1, 7), handle);
            break;
        case 1:
            object = new fragment(randomIn(0.5f, 1.5f), 1, 0.71f, 0.2f, 40, handle);
            break;
        default:
            object = new projectile(1, handle);
            break;
        }
        scatterAtRandom(object);
        arena->addObject(object, false);
    }
    arena->flushObjects();
    return arena;
}

// The bytes of the objects in play, each as large as its class.
size_t objectBytes(const ringMaster& arena)
{
    size_t bytes = 0;
    for (int32 i = 0; i < arena.iBlObjects.CountItems(); i++) {
        switch (static_cast<gameObject*>(arena.iBlObjects.ItemAt(i))->type()) {
        case ObjectKind::kRock:
            bytes += sizeof(rock);
            break;
        case ObjectKind::kProjectile:
            bytes += sizeof(projectile);
            break;
        case ObjectKind::kShip:
            bytes += sizeof(ship);
            break;
        case ObjectKind::kFragment:
            bytes += sizeof(fragment);
            break;
        case ObjectKind::kShieldPowerUp:
            bytes += sizeof(shieldThing);
            break;
        }
    }
    return bytes;
}

void BM_Tick(benchmark::State& state)
{
    ringMaster* live = nullptr;
    arenaOfRocks(&live, static_cast<int>(state.range(0)));
    LoopTimer timer;
    for (auto _ : state) {
        live->collideObjects();
        live->moveObjects();
    }
    double ns = timer.nanosecondsPer(state);
    gTickNs[state.range(0)] = ns;
    state.counters["objects"] = live->iBlObjects.CountItems();
    // How many ticks of 200 objects one tick of N costs: 100 would be quadratic, 10 linear.
    if (state.range(0) != 200 && gTickNs.count(200) != 0)
        state.counters["x_tick200"] = ns / gTickNs[200];
    delete live;
}
BENCHMARK(BM_Tick)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The reference for a snapshot: one memcpy of as many bytes as its objects take, from one
// buffer into another.
void BM_ObjectBytesCopy(benchmark::State& state)
{
    ringMaster* live = nullptr;
    arenaOfEveryKind(&live, static_cast<int>(state.range(0)));
    size_t bytes = objectBytes(*live);
    delete live;
    std::vector<char> from(bytes, 1);
    std::vector<char> to(bytes);
    LoopTimer timer;
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    gObjectBytesCopyNs[state.range(0)] = timer.nanosecondsPer(state);
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ObjectBytesCopy)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_Snapshot(benchmark::State& state)
{
    ringMaster* live = nullptr;
    arenaOfEveryKind(&live, static_cast<int>(state.range(0)));
    LoopTimer timer;
    for (auto _ : state) {
        ringMaster* snapshot = new ringMaster(*live);
        benchmark::DoNotOptimize(snapshot);
        delete snapshot;
    }
    double ns = timer.nanosecondsPer(state);
    state.counters["objects"] = live->iBlObjects.CountItems();
    state.counters["bytes"] = static_cast<double>(objectBytes(*live));
    if (gObjectBytesCopyNs.count(state.range(0)) != 0)
        state.counters["x_memcpy"] = ns / gObjectBytesCopyNs[state.range(0)];
    delete live;
}
BENCHMARK(BM_Snapshot)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

// One iteration is one tick of a game played by the hunting pilot, on a clock that moves a
// full period per tick but never waits; a new game starts when the ship is lost.
void BM_HeadlessGame(benchmark::State& state)
{
    ringMaster* live = nullptr;
    newGame(&live);
    HunterPilot pilot;
    GameRunner* game = new GameRunner(&live, pilot);
    double objectTicks = 0;
    int64_t ticks = 0;
    int games = 1;
    int highestLevel = 0;
    for (auto _ : state) {
        game->tick();
        ticks++;
        objectTicks += live->iBlObjects.CountItems();
        if (live->iGoInput == nullptr) {
            highestLevel = std::max(highestLevel, static_cast<int>(live->iILevel));
            delete game;
            delete live;
            newGame(&live);
            game = new GameRunner(&live, pilot);
            games++;
        }
    }
    highestLevel = std::max(highestLevel, static_cast<int>(live->iILevel));
    state.counters["ticks_per_s"] =
        benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
    state.counters["objects_avg"] = ticks > 0 ? objectTicks / static_cast<double>(ticks) : 0;
    state.counters["games"] = games;
    state.counters["level"] = highestLevel;
    delete game;
    delete live;
}
BENCHMARK(BM_HeadlessGame)->Iterations(30000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
