// What a round played together costs the simulation thread, whose period is 33,333 µs: one
// tick as its driver steps it (the copy kept for a rollback, every player's commands,
// collisions, moves), and a rollback of 8 ticks (back to the copy, then 8 ticks stepped
// again), on an arena of two players' ships and small rocks drifting through the box.
#include "net/LockStep.h"
#include "sim/TogetherGame.h"
#include "world/NewGame.h"
#include "world/ringMaster.h"
#include "world/rock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

const bigtime_t kPeriod = 33333;
const int32 kRollbackTicks = 8;

float randomIn(float low, float high)
{
    return low + (high - low) * static_cast<float>(rand()) / static_cast<float>(RAND_MAX);
}

// The other player's commands at a tick: a turn and a thrust by turns, so that each tick's
// differs from the one before, which is what a missing tick is predicted as.
std::string othersCommands(int32 tick)
{
    return tick % 2 == 0 ? "4" : " ";
}

// A round of two players with count objects in all: the two ships and small rocks that all
// collide and none of which breaks, so that the count holds.
class BenchRound
{
public:
    explicit BenchRound(int count) : iArena(newTogetherArena(&iLive, 0, 2, 0))
    {
        iLive = iArena.get();
        iGame = std::make_unique<TogetherGame>(&iLive, iLock, 0, 10000000);
        srand(1);
        ActingWorld acting(iLive->iWsSources);
        for (int i = 2; i < count; i++) {
            rock* drifting = new rock(randomIn(0.5f, 1.0f), &iLive);
            drifting->setLocation(randomIn(-22, 22), randomIn(-22, 22), randomIn(-22, 22));
            drifting->setMom(randomIn(-0.3f, 0.3f), randomIn(-0.3f, 0.3f), randomIn(-0.3f, 0.3f));
            iLive->addObject(drifting, false);
        }
        iLive->flushObjects();
    }

    // The other player heard through `through`; the game steps on to `to`.
    void hearAndStep(int32 through, int32 to)
    {
        for (int32 tick = iIHeard + 1; tick <= through; tick++)
            iLock.arrived(1, tick, othersCommands(tick));
        iIHeard = std::max(iIHeard, through);
        while (iGame->now() < to)
            iGame->step("");
    }
    // The next tick of the other player arrives, other than predicted.
    void hearNext()
    {
        iIHeard++;
        iLock.arrived(1, iIHeard, othersCommands(iIHeard));
    }

    TogetherGame& game() { return *iGame; }
    int32 heard() const { return iIHeard; }
    int objects() const { return iLive->iBlObjects.CountItems(); }

private:
    ringMaster* iLive = nullptr;
    std::unique_ptr<ringMaster> iArena;
    LockStep iLock{2, 0, 2};
    std::unique_ptr<TogetherGame> iGame;
    int32 iIHeard = 1;
};

// Adds up the time of the timed parts, for their share of the period.
class TimedParts
{
public:
    template <class Part> void time(Part part)
    {
        auto start = std::chrono::steady_clock::now();
        part();
        iDNanoseconds +=
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
                .count();
        iICount++;
    }
    // The mean part's share of the 33,333 µs period, in per cent.
    double percentOfPeriod() const
    {
        return iICount > 0 ? iDNanoseconds / iICount / 1000.0 / static_cast<double>(kPeriod) * 100
                           : 0;
    }

private:
    double iDNanoseconds = 0;
    int64_t iICount = 0;
};

// One iteration is one tick of the round, every command known: the copy kept for a
// rollback, the commands, collisions and moves.
void BM_TogetherTick(benchmark::State& state)
{
    BenchRound round(static_cast<int>(state.range(0)));
    round.hearAndStep(40, 20);
    TimedParts ticks;
    for (auto _ : state) {
        state.PauseTiming();
        round.hearAndStep(round.game().now() + 10, round.game().now());
        state.ResumeTiming();
        ticks.time([&] { round.game().step(""); });
    }
    state.counters["objects"] = round.objects();
    state.counters["pct_period"] = ticks.percentOfPeriod();
    state.counters["rollbacks"] = round.game().rollbacks();
}
BENCHMARK(BM_TogetherTick)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

// One iteration is one rollback of 8 ticks: the other player's oldest missing tick arrives
// other than predicted, and the game goes back to its copy of it and steps the 8 ticks
// since again. A new tick is stepped between two iterations, outside the timing.
void BM_Rollback8(benchmark::State& state)
{
    BenchRound round(static_cast<int>(state.range(0)));
    round.hearAndStep(20, 20 + 1 + kRollbackTicks);
    TimedParts rollbacks;
    for (auto _ : state) {
        state.PauseTiming();
        round.hearNext();
        state.ResumeTiming();
        rollbacks.time([&] { round.game().settle(); });
        state.PauseTiming();
        round.game().step("");
        state.ResumeTiming();
    }
    state.counters["objects"] = round.objects();
    state.counters["pct_period"] = rollbacks.percentOfPeriod();
    state.counters["again_per_rollback"] =
        round.game().rollbacks() > 0
            ? static_cast<double>(round.game().ticksSteppedAgain()) / round.game().rollbacks()
            : 0;
}
BENCHMARK(BM_Rollback8)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
