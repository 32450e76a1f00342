// What a simulation tick and a snapshot cost as the arena fills, and how fast a whole game
// runs when nothing paces it. The simulation's period is 33,333 µs.
#include "ArenaBuilder.h"
#include "ScriptedPilot.h"
#include "TestClock.h"

#include "world/fragment.h"
#include "world/projectile.h"
#include "world/ringMaster.h"
#include "world/rock.h"
#include "world/ship.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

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

void BM_Tick(benchmark::State& state)
{
    ringMaster* live = nullptr;
    arenaOfRocks(&live, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        live->collideObjects();
        live->moveObjects();
    }
    state.counters["objects"] = live->iBlObjects.CountItems();
    delete live;
}
BENCHMARK(BM_Tick)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_Snapshot(benchmark::State& state)
{
    ringMaster* live = nullptr;
    arenaOfEveryKind(&live, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ringMaster* snapshot = new ringMaster(*live);
        benchmark::DoNotOptimize(snapshot);
        delete snapshot;
    }
    state.counters["objects"] = live->iBlObjects.CountItems();
    delete live;
}
BENCHMARK(BM_Snapshot)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

// One iteration is one tick of a game played by the hunting pilot, on a clock that moves a
// full period per tick but never waits; a new game starts when the ship is lost.
void BM_HeadlessGame(benchmark::State& state)
{
    TestClock clock;
    ringMaster* live = nullptr;
    newGame(&live);
    HunterPilot pilot;
    GameRunner* game = new GameRunner(&live, clock, pilot);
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
            game = new GameRunner(&live, clock, pilot);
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
