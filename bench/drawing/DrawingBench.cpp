// One frame of a busy arena drawn on an off-screen 640x480 context: the box, a few dozen
// rocks of assorted sizes, shield power-ups, shots, debris and the ship, from the ship's
// camera and from the fixed camera outside the box.
#include "OffscreenGL.h"

#include "controls/keyMapper.h"
#include "display/zuffView.h"
#include "graphics/shapes.h"
#include "world/fragment.h"
#include "world/projectile.h"
#include "world/ringMaster.h"
#include "world/rock.h"
#include "world/shieldThing.h"
#include "world/ship.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

const int kWidth = 640;
const int kHeight = 480;

float spread(float low, float high)
{
    return low + (high - low) * static_cast<float>(std::rand() % 1000) / 1000;
}

template <class Object> void place(ringMaster* arena, Object* object)
{
    object->setLocation(spread(-22, 22), spread(-22, 22), spread(-22, 22));
    object->setMom(0, 0, 0);
    arena->addObject(object, false);
}

// 40 rocks of sizes 1 to 7, 3 power-ups, 12 shots, 60 fragments and the ship at the centre
// with its shield bubble showing.
void fillBusyArena(ringMaster* arena, ringMaster** handle)
{
    std::srand(1);
    ship* craft = new ship(2.5f, handle);
    craft->setLocation(0, 0, 0);
    craft->iIShieldDisplayCounter = 5;
    arena->addObject(craft, false);
    arena->viewFrom(craft);
    arena->inputTo(craft);
    for (int i = 0; i < 40; i++) {
        place(arena, new rock(spread(1, 7), handle));
    }
    for (int i = 0; i < 3; i++) {
        place(arena, new shieldThing(spread(1, 3), handle));
    }
    for (int i = 0; i < 12; i++) {
        projectile* shot = new projectile(1.0f, handle);
        shot->iISpin = 10 * i;
        place(arena, shot);
    }
    for (int i = 0; i < 60; i++) {
        place(arena, new fragment(spread(0.5f, 1.6f), 1.0f, 0.71f, 0.2f, 40, handle));
    }
    arena->flushObjects();
}

// The busy arena and a game view that draws it on the current context, made and let go
// together.
struct BusyScene
{
    BusyScene()
    {
        arena = new ringMaster(&arena);
        fillBusyArena(arena, &arena);
        view.setUpGL(BRect(0, 0, kWidth - 1, kHeight - 1));
        view.resizeViewport(kWidth - 1, kHeight - 1);
    }
    ~BusyScene()
    {
        view.releaseDisplayLists();
        delete arena;
    }
    BusyScene(const BusyScene&) = delete;
    BusyScene& operator=(const BusyScene&) = delete;

    ringMaster* arena = nullptr;
    zuffView view;
};

void drawBusyArena(benchmark::State& state, bool global)
{
    OffscreenGL context(kWidth, kHeight);
    if (!context.isCurrent()) {
        state.SkipWithError("no OSMesa context");
        return;
    }
    BusyScene scene;
    ringMaster* arena = scene.arena;
    zuffView& view = scene.view;
    view.iBGlobalView = global;
    // The first frame compiles the rocks' display lists.
    view.drawFrame(*arena);
    glFinish();
    for (auto _ : state) {
        view.drawFrame(*arena);
        glFinish();
    }
    state.counters["objects"] = arena->iBlObjects.CountItems();
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_BusyArenaFrame_RidingView(benchmark::State& state)
{
    drawBusyArena(state, false);
}

void BM_BusyArenaFrame_GlobalView(benchmark::State& state)
{
    drawBusyArena(state, true);
}

double secondsOf(const std::function<void()>& frame)
{
    auto start = std::chrono::steady_clock::now();
    frame();
    glFinish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The cost of what is drawn over the arena: each iteration draws the busy arena from the
// ship's camera once without and once with the heads-up display (score, shields, wave,
// frame rate), or with the help overlay too, and times both, so that the ratio compares
// frames of the same run.
void BM_BusyArenaFrame_HudCost(benchmark::State& state)
{
    OffscreenGL context(kWidth, kHeight);
    if (!context.isCurrent()) {
        state.SkipWithError("no OSMesa context");
        return;
    }
    keyMapper keys;
    keys.setDefaults();
    BusyScene scene;
    ringMaster* arena = scene.arena;
    zuffView& view = scene.view;
    view.iKmKeyMapper = &keys;
    view.showFrameRate(true, 29);
    if (state.range(0) != 0) {
        view.toggleHelp();
    }
    view.drawFrame(*arena);
    view.drawHud(*arena);
    glFinish();
    double without = 0;
    double with = 0;
    for (auto _ : state) {
        without += secondsOf([&] { view.drawFrame(*arena); });
        with += secondsOf([&] {
            view.drawFrame(*arena);
            view.drawHud(*arena);
        });
    }
    double frames = static_cast<double>(state.iterations());
    state.counters["frame_ms"] = 1000 * without / frames;
    state.counters["with_hud_ms"] = 1000 * with / frames;
    state.counters["hud_ms"] = 1000 * (with - without) / frames;
    state.counters["ratio"] = without > 0 ? with / without : 0;
}

// The icospheres of 40 rocks of sizes 1 to 7 alone, replayed from the view's display lists
// or recomputed in immediate mode.
void drawRockSpheres(benchmark::State& state, bool fromLists)
{
    OffscreenGL context(kWidth, kHeight);
    if (!context.isCurrent()) {
        state.SkipWithError("no OSMesa context");
        return;
    }
    std::srand(1);
    std::vector<float> sizes;
    for (int i = 0; i < 40; i++) {
        sizes.push_back(spread(1, 7));
    }
    // Far away, so that the cost is the geometry rather than the filling of pixels.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-400, 400, -300, 300, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    zuffView view;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (const float& size : sizes) {
            if (fromLists) {
                zuffIcosaThing(size, view);
            } else {
                zuffIcosaThing(size);
            }
        }
        glFinish();
    }
    view.releaseDisplayLists();
}

void BM_RockSpheres_FromViewLists(benchmark::State& state)
{
    drawRockSpheres(state, true);
}

void BM_RockSpheres_Immediate(benchmark::State& state)
{
    drawRockSpheres(state, false);
}

} // namespace

BENCHMARK(BM_RockSpheres_FromViewLists)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RockSpheres_Immediate)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BusyArenaFrame_RidingView)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BusyArenaFrame_GlobalView)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BusyArenaFrame_HudCost)
    ->ArgName("help")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
