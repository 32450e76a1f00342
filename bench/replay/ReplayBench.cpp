// What a game's recording costs: how many bytes a minute of play takes, what the live tick
// costs with the writer and the recording's file and without them, and how fast a recording
// replays headless. The simulation's period is 33,333 µs.
#include "ScratchDirectory.h"
#include "ScriptedPilot.h"
#include "ScriptedRecording.h"

#include "replay/RecordingFile.h"
#include "replay/RecordingPlayer.h"
#include "replay/RecordingReader.h"
#include "replay/RecordingWriter.h"
#include "world/ringMaster.h"
#include "world/ship.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>

namespace {

const int32 kTicksAMinute = 1800;

// Another game's ship flying in, as network play brings one.
BMessage opponentShip()
{
    ship remote(2.5f, nullptr);
    remote.setLocation(0, 0, 12).setMom(0, 0, -0.1f);
    BMessage archive;
    remote.Archive(&archive, true);
    return archive;
}

// One iteration records a minute of play by the pilot, with an opponent's ship arriving
// every ten seconds when asked; bytes_per_min is the recording's size.
void recordAMinute(benchmark::State& state, ScriptedPilot& pilot, bool opponents)
{
    scriptedGame game;
    game.iITicks = kTicksAMinute;
    if (opponents)
        for (int32 tick = 150; tick < kTicksAMinute; tick += 300)
            game.iVArrivals.push_back({tick, opponentShip()});
    size_t bytes = 0;
    float score = 0;
    for (auto _ : state) {
        recordedGame recorded = recordScriptedGame(pilot, game);
        bytes = recorded.iVBytes.size();
        score = recorded.iFScore;
    }
    state.counters["bytes_per_min"] = static_cast<double>(bytes);
    state.counters["score"] = score;
}

void BM_RecordedMinute_Hunting(benchmark::State& state)
{
    HunterPilot pilot;
    recordAMinute(state, pilot, false);
}
BENCHMARK(BM_RecordedMinute_Hunting)->Unit(benchmark::kMillisecond);

void BM_RecordedMinute_HoldingFire(benchmark::State& state)
{
    HoldFirePilot pilot;
    recordAMinute(state, pilot, false);
}
BENCHMARK(BM_RecordedMinute_HoldingFire)->Unit(benchmark::kMillisecond);

void BM_RecordedMinute_HuntingWithOpponents(benchmark::State& state)
{
    HunterPilot pilot;
    recordAMinute(state, pilot, true);
}
BENCHMARK(BM_RecordedMinute_HuntingWithOpponents)->Unit(benchmark::kMillisecond);

// One iteration is one live tick of the hunter's game as the driver steps it; a lost ship
// starts a new game. With recording (argument 1), the writer hands its parts to a
// recording's file in a scratch folder, as the driver's does; the disk is written on the
// file's own thread.
void BM_LiveTick(benchmark::State& state)
{
    const bool recording = state.range(0) != 0;
    ScratchDirectory scratch;
    HunterPilot pilot;
    int games = 0;
    std::unique_ptr<RecordingFile> file;
    std::unique_ptr<RecordingWriter> writer;
    std::unique_ptr<DrivenGame> game;
    auto newGame = [&] {
        if (game != nullptr)
            game->finish();
        writer.reset();
        file.reset();
        if (recording) {
            file = std::make_unique<RecordingFile>(scratch.path() + "/game-" +
                                                   std::to_string(games) + ".qrec");
            RecordingFile* into = file.get();
            writer = std::make_unique<RecordingWriter>(
                [into](std::vector<char>&& bytes) { into->append(std::move(bytes)); }, "bench",
                kScriptedTickPeriod, 0);
        }
        game = std::make_unique<DrivenGame>(pilot, writer.get(), static_cast<uint32_t>(games));
        games++;
    };
    newGame();
    int64_t ticks = 0;
    for (auto _ : state) {
        game->tick();
        ticks++;
        if (game->arena().iGoInput == nullptr) {
            state.PauseTiming();
            newGame();
            state.ResumeTiming();
        }
    }
    game->finish();
    state.counters["ticks_per_s"] =
        benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
    state.counters["games"] = games;
}
BENCHMARK(BM_LiveTick)->Arg(0)->Arg(1)->Iterations(30000)->Unit(benchmark::kMicrosecond);

// One iteration is one tick of the headless replay of a recorded ten-minute game of the
// hunter: the recorded starts on the world's clock, the commands, the step, the digest
// checks; from its start again once it has played.
void BM_HeadlessReplay(benchmark::State& state)
{
    HunterPilot pilot;
    scriptedGame script;
    script.iITicks = 10 * kTicksAMinute;
    recordedGame recorded = recordScriptedGame(pilot, script);
    recordingRead read = readRecording(recorded.iVBytes.data(), recorded.iVBytes.size());
    if (read.iRefusal != recordingRefusal::kNone) {
        state.SkipWithError(read.iSWhy.c_str());
        return;
    }
    std::unique_ptr<RecordingPlayer> player;
    ringMaster* live = nullptr;
    std::unique_ptr<ringMaster> arena;
    int32 checks = 0, held = 0;
    auto start = [&] {
        if (player != nullptr) {
            player->checkEnd(*live);
            checks += player->checks();
            held += player->checksHeld();
        }
        player = std::make_unique<RecordingPlayer>(read.iRecording);
        arena.reset(player->newArena(&live));
        live = arena.get();
    };
    start();
    int64_t ticks = 0;
    for (auto _ : state) {
        player->step(*live);
        ticks++;
        if (player->done()) {
            state.PauseTiming();
            start();
            state.ResumeTiming();
        }
    }
    checks += player->checks();
    held += player->checksHeld();
    state.counters["ticks_per_s"] =
        benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
    state.counters["checks_held"] = checks > 0 ? static_cast<double>(held) / checks : 1;
}
BENCHMARK(BM_HeadlessReplay)->Iterations(60000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
