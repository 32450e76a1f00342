// The running game on an Xvfb of its own: the frame rate that each game window shows in its
// title, the CPU use of the whole process, and its memory over a long game.
#include "Eventually.h"
#include "GameProcess.h"
#include "ScratchHome.h"
#include "x11/XScreen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

const char* const kGameTitle = "Quellorbs!";
const std::string kRatePrefix = "Quellorbs! - ";
const double kMeasureSeconds = 6;

// User and system time of the process, in clock ticks.
long cpuTicks(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t end = text.rfind(')');
    if (end == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; fields >> field; i++) {
        if (i == 14)
            utime = std::stol(field);
        if (i == 15) {
            stime = std::stol(field);
            break;
        }
    }
    return utime + stime;
}

struct Session
{
    // A home of the game's own, so that it never reads the user's settings.
    ScratchHome home;
    XScreen screen;
    std::unique_ptr<GameProcess> game;

    bool start()
    {
        if (!screen.started())
            return false;
        game = std::make_unique<GameProcess>(screen.display(), home.path());
        return eventually([&] { return screen.windowsTitled(kGameTitle).size() == 1; }, 20s);
    }

    // Opens windows with '+' typed in the first one until there are count, and spreads
    // them over the screen.
    bool openWindows(size_t count)
    {
        ScreenWindow first = screen.windowsTitled(kGameTitle).front();
        for (size_t open = 1; open < count; open++) {
            screen.focus(first);
            screen.xdotool("type +");
            if (!eventually([&] { return screen.windowsTitledFrom(kGameTitle).size() == open + 1; },
                            10s))
                return false;
        }
        std::vector<ScreenWindow> windows = screen.windowsTitledFrom(kGameTitle);
        for (size_t i = 0; i < windows.size(); i++)
            screen.xdotool("windowmove --sync " + std::to_string(windows[i].id) + " " +
                           std::to_string(160 + 270 * (i % 4)) + " " +
                           std::to_string(40 + 480 * (i / 4)));
        return true;
    }

    void showFrameRates()
    {
        for (const ScreenWindow& window : screen.windowsTitledFrom(kGameTitle)) {
            screen.focus(window);
            screen.holdUntilTitled("r", window, kRatePrefix, 5s);
        }
    }

    // The rates the titles show, sampled every half second, per window.
    std::map<unsigned long, std::vector<double>> sampleRates(double seconds)
    {
        std::map<unsigned long, std::vector<double>> rates;
        for (double waited = 0; waited < seconds; waited += 0.5) {
            for (const ScreenWindow& window : screen.windowsTitledFrom(kRatePrefix)) {
                std::string shown = window.title.substr(kRatePrefix.size());
                if (!shown.empty() && shown != "?")
                    rates[window.id].push_back(std::atof(shown.c_str()));
            }
            letRun(0.5);
        }
        return rates;
    }

    // Per cent of one core over the interval.
    double cpuPercent(double seconds)
    {
        long before = cpuTicks(game->pid());
        letRun(seconds);
        long after = cpuTicks(game->pid());
        return 100.0 * (after - before) / sysconf(_SC_CLK_TCK) / seconds;
    }
};

void windowsDrawing(benchmark::State& state)
{
    size_t windows = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        Session session;
        if (!session.start() || !session.openWindows(windows)) {
            state.SkipWithError("the game did not start or open its windows");
            return;
        }
        session.showFrameRates();
        bool firing = state.range(1) != 0;
        if (firing) {
            // Shots, explosions and debris: many objects, and removals reported every tick.
            session.screen.focus(session.screen.windowsTitledFrom(kGameTitle).front());
            session.screen.xdotool("keydown Down keydown KP_Left");
        }
        letRun(3); // the first measurement of each window counts from the system's start
        double cpu = session.cpuPercent(kMeasureSeconds);
        std::map<unsigned long, std::vector<double>> rates = session.sampleRates(3);
        double lowest = 1e9, sum = 0;
        size_t measured = 0;
        for (auto& [id, samples] : rates) {
            std::sort(samples.begin(), samples.end());
            double median = samples[samples.size() / 2];
            lowest = std::min(lowest, median);
            sum += median;
            measured++;
        }
        state.counters["windows"] = static_cast<double>(windows);
        state.counters["measured"] = static_cast<double>(measured);
        state.counters["fps_mean"] = measured ? sum / measured : 0;
        state.counters["fps_lowest"] = measured ? lowest : 0;
        state.counters["cpu_percent"] = cpu;
        if (firing)
            session.screen.xdotool("keyup Down keyup KP_Left");
    }
}

void gameLeftAlone(benchmark::State& state)
{
    for (auto _ : state) {
        Session session;
        if (!session.start()) {
            state.SkipWithError("the game did not start");
            return;
        }
        letRun(2);
        state.counters["cpu_percent"] = session.cpuPercent(kMeasureSeconds);
    }
}

// Firing while turning fills the box with shots, rocks, debris and explosions; the memory
// must come back to the same level as objects come and go.
void longGameMemory(benchmark::State& state)
{
    for (auto _ : state) {
        Session session;
        if (!session.start()) {
            state.SkipWithError("the game did not start");
            return;
        }
        session.screen.focus(session.screen.windowsTitled(kGameTitle).front());
        session.screen.xdotool("keydown Down keydown KP_Left");
        letRun(10);
        long at10 = session.game->residentKilobytes();
        letRun(50);
        long at60 = session.game->residentKilobytes();
        session.screen.xdotool("keyup Down keyup KP_Left");
        state.counters["rss_kb_10s"] = static_cast<double>(at10);
        state.counters["rss_kb_60s"] = static_cast<double>(at60);
        state.counters["rss_growth_kb"] = static_cast<double>(at60 - at10);
    }
}

} // namespace

// Arguments: game windows, and whether the fire key is held while turning.
BENCHMARK(windowsDrawing)
    ->ArgNames({"windows", "firing"})
    ->Args({1, 0})
    ->Args({4, 0})
    ->Args({8, 0})
    ->Args({8, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(gameLeftAlone)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(longGameMemory)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
