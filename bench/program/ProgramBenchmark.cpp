// The running game on an Xvfb of its own: the time from starting it to its first drawn
// frames, the frame rate that each game window shows in its title, the CPU use of the whole
// process, and its memory over a long game.
#include "Eventually.h"
#include "GameProcess.h"
#include "ScratchDirectory.h"
#include "ScratchHome.h"
#include "x11/XConnection.h"
#include "x11/XScreen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

const char* const kGameTitle = "Quellorbs!";
const char* const kBareWindowTitle = "Bare GL window";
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

// Another build of the game to measure, such as the one before a change: its path in
// $QUELLORBS_PROGRAM; empty for the build beside this benchmark.
std::string programUnderTest()
{
    const char* program = std::getenv("QUELLORBS_PROGRAM");
    return program != nullptr ? program : "";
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
        game = std::make_unique<GameProcess>(screen.display(), home.path(),
                                             std::vector<std::string>{}, programUnderTest());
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

    // H in every game window: the heads-up display off.
    void hideHeadsUpDisplays()
    {
        for (const ScreenWindow& window : screen.windowsTitledFrom(kRatePrefix)) {
            screen.focus(window);
            screen.xdotool("key h");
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
        bool hud = state.range(2) != 0;
        if (!hud)
            session.hideHeadsUpDisplays();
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
        state.counters["hud"] = hud ? 1 : 0;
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

// Start-up to the first drawn frame. The layout restored is eight game windows of 260x300
// in two rows of four, beside the control panel, none covering another, so that each
// window's own pixels can be read from the screen.
const size_t kLayoutWindows = 8;
const char* const kPanelTitle = " Control Panel    ";
// The centre of the panel's Save Current button, in the panel's own coordinates.
const int kSaveCurrentX = 68, kSaveCurrentY = 94;
const int kLayoutWidth = 260, kLayoutHeight = 300;

ScreenRect layoutFrame(size_t i)
{
    int left = 170 + 275 * static_cast<int>(i % 4);
    int top = 40 + 360 * static_cast<int>(i / 4);
    return {left, top, left + kLayoutWidth - 1, top + kLayoutHeight - 1};
}

// Whether the windows stand where the layout puts them, none covering another.
bool inLayout(const std::vector<ScreenWindow>& windows)
{
    std::set<std::pair<int, int>> corners;
    for (const ScreenWindow& window : windows)
        if (window.frame.width() == kLayoutWidth && window.frame.height() == kLayoutHeight)
            corners.insert({window.frame.left, window.frame.top});
    for (size_t i = 0; i < kLayoutWindows; i++)
        if (corners.count({layoutFrame(i).left, layoutFrame(i).top}) == 0)
            return false;
    return true;
}

std::string contentOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The inside of a window, away from its edges, shows something other than black.
bool drawn(const XScreen& screen, const ScreenWindow& window)
{
    const ScreenRect& frame = window.frame;
    return screen.capture({frame.left + 4, frame.top + 4, frame.right - 4, frame.bottom - 4})
               .litPixels() > 0;
}

// Lets the program write its own settings file and layout in the session's home: eight game
// windows opened with '+' and placed, Save Current on the panel, a name typed in the save
// panel and Enter, then the panel's close box. Empty when it worked, else what went wrong.
std::string saveEightWindowLayout(Session& session)
{
    const std::string& home = session.home.path();
    if (!session.start() || !session.openWindows(kLayoutWindows))
        return "the game did not start or open its windows";
    XScreen& screen = session.screen;
    std::vector<ScreenWindow> windows = screen.windowsTitledFrom(kGameTitle);
    for (size_t i = 0; i < windows.size(); i++) {
        ScreenRect frame = layoutFrame(i);
        screen.xdotool("windowsize --sync " + std::to_string(windows[i].id) + " " +
                       std::to_string(kLayoutWidth) + " " + std::to_string(kLayoutHeight));
        screen.xdotool("windowmove --sync " + std::to_string(windows[i].id) + " " +
                       std::to_string(frame.left) + " " + std::to_string(frame.top));
    }
    if (!eventually([&] { return inLayout(screen.windowsTitledFrom(kGameTitle)); }, 10s))
        return "the game windows did not take their places";
    letRun(0.5); // the game learns of the new frames through its own loop

    std::vector<ScreenWindow> panels = screen.windowsTitled(kPanelTitle);
    if (panels.size() != 1)
        return "no control panel";
    screen.click(panels[0].frame.left + kSaveCurrentX, panels[0].frame.top + kSaveCurrentY);
    ScreenWindow savePanel;
    if (!eventually(
            [&] {
                std::vector<ScreenWindow> found = screen.windowsTitled("Save");
                if (found.size() != 1)
                    return false;
                savePanel = found[0];
                return true;
            },
            10s))
        return "no save panel";
    screen.focus(savePanel);
    screen.xdotool("type eight");
    screen.xdotool("key Return");
    const std::string settings = home + "/.config/Quellorbs_Settings";
    const std::string layout = home + "/.local/share/quellorbs/Window Configs/eight";
    if (!eventually(
            [&] {
                return contentOf(settings).find("Window Configs/eight") != std::string::npos &&
                       !contentOf(layout).empty();
            },
            10s))
        return "the game did not write its settings and the layout";
    screen.requestClose(panels[0]);
    int status = -1;
    if (!session.game->waitForExit(20s, &status) || status != 0)
        return "the game did not end well after saving";
    return "";
}

// The mean of the one-window case's repetitions in this run, for the ratio.
double gOneWindowMsSum = 0;
int gOneWindowRuns = 0;

struct DrawnTimes
{
    bool all = false; // every window expected was drawn
    double firstMs = 0, lastMs = 0;
    size_t windows = 0;
};

// Milliseconds from start until expected windows whose titles start with prefix have each
// shown a drawn frame.
DrawnTimes timeUntilDrawn(const XScreen& screen, const std::string& prefix, size_t expected,
                          std::chrono::steady_clock::time_point start)
{
    DrawnTimes times;
    std::set<unsigned long> drawnWindows;
    times.all = eventually(
        [&] {
            for (const ScreenWindow& window : screen.windowsTitledFrom(prefix))
                if (drawnWindows.count(window.id) == 0 && drawn(screen, window)) {
                    drawnWindows.insert(window.id);
                    times.lastMs = std::chrono::duration<double, std::milli>(
                                       std::chrono::steady_clock::now() - start)
                                       .count();
                    if (drawnWindows.size() == 1)
                        times.firstMs = times.lastMs;
                }
            return drawnWindows.size() >= expected;
        },
        30s);
    times.windows = drawnWindows.size();
    return times;
}

// The reference: a bare SDL + GL window of the game window's size, started and timed as the
// game is, on a fresh Xvfb of its own. 0 when it did not show.
double bareWindowMs()
{
    XScreen screen;
    if (!screen.started())
        return 0;
    ScratchDirectory logs;
    auto start = std::chrono::steady_clock::now();
    GameProcess bare(screen.display(), logs.path(), {}, BARE_WINDOW_PROGRAM);
    DrawnTimes times = timeUntilDrawn(screen, kBareWindowTitle, 1, start);
    return times.all ? times.lastMs : 0;
}

// One untimed start of the game in folder, left to play for two seconds once its windows
// are drawn, and ended as a player ends it (the panel's close box), so that the GL driver
// writes out to its shader cache all it has built.
void startAndQuit(const std::string& folder, size_t windows)
{
    XScreen screen;
    GameProcess game(screen.display(), folder, {}, programUnderTest());
    timeUntilDrawn(screen, kGameTitle, windows, std::chrono::steady_clock::now());
    letRun(2);
    for (const ScreenWindow& panel : screen.windowsTitled(kPanelTitle))
        screen.requestClose(panel);
    int status = 0;
    game.waitForExit(20s, &status);
}

// From starting the process until every game window it opens at start (one with no
// settings file, eight with the saved layout) has shown a drawn frame.
void startToFirstFrame(benchmark::State& state)
{
    bool restored = state.range(0) != 0;
    // The home every start of this case reads (the last one made is the one in the
    // environment): a bare one, or the set-up session's, where the game saved its layout.
    std::unique_ptr<ScratchHome> bareHome;
    std::unique_ptr<Session> setUp;
    std::string folder;
    if (restored) {
        setUp = std::make_unique<Session>();
        std::string failed = saveEightWindowLayout(*setUp);
        if (!failed.empty()) {
            state.SkipWithError(failed.c_str());
            return;
        }
        setUp->game.reset();
        folder = setUp->home.path();
    } else {
        bareHome = std::make_unique<ScratchHome>();
        folder = bareHome->path();
        startAndQuit(folder, 1);
    }
    // Mesa keeps in its shader cache some of what a start builds only at the start after
    // the one that first filled it, so the timed starts come after one more untimed start:
    // they then find the cache as a player's later starts do.
    startAndQuit(folder, restored ? kLayoutWindows : 1);
    size_t expected = restored ? kLayoutWindows : 1;
    for (auto _ : state) {
        // Measured beside each start of the game, so that both meet the same load.
        double bareMs = bareWindowMs();
        if (bareMs <= 0) {
            state.SkipWithError("the bare GL window did not show");
            return;
        }
        XScreen screen;
        if (!screen.started()) {
            state.SkipWithError("Xvfb did not start");
            return;
        }
        auto start = std::chrono::steady_clock::now();
        GameProcess game(screen.display(), folder, {}, programUnderTest());
        DrawnTimes times = timeUntilDrawn(screen, kGameTitle, expected, start);
        if (!times.all) {
            state.SkipWithError("not every game window showed a drawn frame");
            return;
        }
        if (restored && !inLayout(screen.windowsTitledFrom(kGameTitle))) {
            state.SkipWithError("the restored windows are not where they were saved");
            return;
        }
        state.SetIterationTime(times.lastMs / 1000);
        state.counters["ms"] = times.lastMs;
        state.counters["first_window_ms"] = times.firstMs;
        state.counters["windows"] = static_cast<double>(times.windows);
        state.counters["bare_window_ms"] = bareMs;
        state.counters["ratio_to_bare_window"] = times.lastMs / bareMs;
        if (!restored) {
            gOneWindowMsSum += times.lastMs;
            gOneWindowRuns++;
        } else if (gOneWindowRuns > 0) {
            state.counters["ratio_to_one_window"] =
                times.lastMs / (gOneWindowMsSum / gOneWindowRuns);
        }
    }
}

const int kKeyPresses = 30;

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    size_t index = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// From a key sent to the game window until the first frame on the screen that shows what
// it did: '=' switches the view between the ship's camera and the whole box, which changes
// far more of the window than the game's own motion does between two looks.
void keyToPhoton(benchmark::State& state)
{
    for (auto _ : state) {
        Session session;
        if (!session.start()) {
            state.SkipWithError("the game did not start");
            return;
        }
        ScreenWindow window = session.screen.windowsTitled(kGameTitle).front();
        session.screen.focus(window);
        if (!eventually([&] { return drawn(session.screen, window); }, 10s)) {
            state.SkipWithError("the game window showed no frame");
            return;
        }
        letRun(1.0);
        const ScreenRect& frame = window.frame;
        ScreenRect inside = {frame.left + 4, frame.top + 4, frame.right - 4, frame.bottom - 4};
        // One connection for every look, so that a look costs only the reading of pixels.
        XConnection eyes(session.screen.display());

        // How much the game's own motion changes from one frame to the next: the looks
        // below come a millisecond or two apart, so each sees at most one new frame.
        int motion = 0;
        for (int i = 0; i < 20; i++) {
            Picture first = eyes.capture(inside);
            std::this_thread::sleep_for(40ms);
            motion = std::max(motion, eyes.capture(inside).differingPixels(first));
        }
        int pixels = (inside.right - inside.left + 1) * (inside.bottom - inside.top + 1);
        int threshold = std::max(2 * motion, pixels / 40);

        std::mt19937 phases(7);
        std::uniform_int_distribution<int> pause(150, 260);
        std::vector<double> latencies;
        for (int press = 0; press < kKeyPresses; press++) {
            // Pauses of differing length put the presses at every point of a frame.
            std::this_thread::sleep_for(std::chrono::milliseconds(pause(phases)));
            // The control panel may have taken the focus meanwhile.
            session.screen.focus(window);
            Picture last = eyes.capture(inside);
            session.screen.xdotool("key equal");
            // xdotool has sent the key through XTest by the time it returns.
            auto sent = std::chrono::steady_clock::now();
            bool shown = false;
            while (!shown && millisecondsSince(sent) < 1000) {
                Picture now = eyes.capture(inside);
                shown = now.differingPixels(last) > threshold;
                last = std::move(now);
                // Leaves the X server to the game between two looks.
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
            if (shown)
                latencies.push_back(millisecondsSince(sent));
        }
        if (latencies.size() < kKeyPresses / 2) {
            state.SkipWithError("too few key presses showed on the screen");
            return;
        }
        double median = percentile(latencies, 0.5);
        state.SetIterationTime(median / 1000);
        state.counters["p50_ms"] = median;
        state.counters["p90_ms"] = percentile(latencies, 0.9);
        state.counters["max_ms"] = percentile(latencies, 1.0);
        state.counters["shown"] = static_cast<double>(latencies.size());
        state.counters["motion_px"] = motion;
        state.counters["threshold_px"] = threshold;
    }
}

} // namespace

BENCHMARK(keyToPhoton)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
// Argument: whether a settings file names the saved layout of eight game windows.
BENCHMARK(startToFirstFrame)
    ->ArgName("restored")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Repetitions(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// Arguments: game windows, whether the fire key is held while turning, and whether the
// windows show their heads-up display (as they do from the start).
BENCHMARK(windowsDrawing)
    ->ArgNames({"windows", "firing", "hud"})
    ->Args({1, 0, 1})
    ->Args({4, 0, 1})
    ->Args({8, 0, 1})
    ->Args({8, 0, 0})
    ->Args({8, 1, 1})
    ->Args({8, 1, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(gameLeftAlone)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(longGameMemory)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
