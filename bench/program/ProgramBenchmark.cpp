// The running game on an Xvfb of its own: the time from starting it to its first drawn
// frames, the frame rate that each game window shows in its title, the CPU use of the whole
// process against a bare SDL + GL program that draws as many windows, the display thread's
// wake-ups, the frames the windows draw with no cap, the time from a key to the frame that
// shows it, and the memory over a long game.
#include "BenchCores.h"
#include "Eventually.h"
#include "GameProcess.h"
#include "KeyToPhoton.h"
#include "ProcessCpu.h"
#include "ScratchDirectory.h"
#include "ScratchHome.h"
#include "TitleRates.h"
#include "x11/XConnection.h"
#include "x11/XScreen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <signal.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

const char* const kGameTitle = "Quellorbs!";
const char* const kBareWindowTitle = "Bare GL window";
const std::string kRatePrefix = "Quellorbs! - ";
const std::string kBareRatePrefix = "Bare GL window - ";
const double kMeasureSeconds = 6;

// Another build of the game to measure, such as the one before a change: its path in
// $QUELLORBS_PROGRAM; empty for the build beside this benchmark.
std::string programUnderTest()
{
    const char* program = std::getenv("QUELLORBS_PROGRAM");
    return program != nullptr ? program : "";
}

// Where the i-th of count windows goes: four to a row, two rows 480 pixels apart, or four
// rows overlapping on the 1024 lines of the screen for more than eight windows.
void placeWindow(const XScreen& screen, const ScreenWindow& window, size_t i, size_t count)
{
    int rowStep = count <= 8 ? 480 : 211;
    screen.xdotool("windowmove --sync " + std::to_string(window.id) + " " +
                   std::to_string(160 + 270 * (i % 4)) + " " +
                   std::to_string(40 + rowStep * static_cast<int>(i / 4)));
}

struct CpuUse
{
    double process = 0, server = 0; // per cent of one core
};

struct Session
{
    // Cores for the program and its Xvfb (none: not pinned), and for the Xvfb alone when
    // it should have cores of its own.
    explicit Session(const std::vector<int>& programCores = {},
                     const std::vector<int>& serverCores = {})
        : pin(serverCores.empty() ? programCores : serverCores), programCores(programCores)
    {
    }

    // A home of the game's own, so that it never reads the user's settings.
    ScratchHome home;
    // Declared before the screen, whose Xvfb it pins.
    Pinning pin;
    XScreen screen;
    std::vector<int> programCores;
    std::unique_ptr<GameProcess> game;

    // Starts the program (the game unless named) until it shows windows titled from title;
    // false when they did not come or the program ended.
    bool start(const std::vector<std::string>& arguments = {},
               const std::string& program = programUnderTest(), const char* title = kGameTitle,
               size_t windows = 1)
    {
        if (!screen.started())
            return false;
        pin.to(programCores);
        game = std::make_unique<GameProcess>(screen.display(), home.path(), arguments, program);
        pin.release();
        return eventually(
                   [&] {
                       return !game->running() || screen.windowsTitledFrom(title).size() == windows;
                   },
                   20s) &&
               game->running();
    }

    // The first line the program wrote, for a program that refused to start.
    std::string firstLogLine() const
    {
        std::istringstream lines(game != nullptr ? game->log() : "");
        std::string line;
        while (std::getline(lines, line))
            if (line.find("CRITICAL") == std::string::npos && !line.empty())
                return line;
        return "";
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
        spreadWindows(kGameTitle);
        return true;
    }

    void spreadWindows(const std::string& prefix)
    {
        std::vector<ScreenWindow> windows = screen.windowsTitledFrom(prefix);
        for (size_t i = 0; i < windows.size(); i++)
            placeWindow(screen, windows[i], i, windows.size());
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

    // The mean, the lowest and the sum of the windows' median rates.
    Rates medianRates(double seconds, const std::string& prefix = kRatePrefix)
    {
        return medianTitleRates(screen, seconds, prefix);
    }

    // Per cent of one core over the interval.
    double cpuPercent(double seconds) { return cpuUse(seconds).process; }

    // The program's and its Xvfb's, over the same interval.
    CpuUse cpuUse(double seconds)
    {
        double before = cpuSeconds(game->pid());
        double serverBefore = cpuSeconds(screen.serverPid());
        auto start = std::chrono::steady_clock::now();
        letRun(seconds);
        double after = cpuSeconds(game->pid());
        double serverAfter = cpuSeconds(screen.serverPid());
        double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return {100 * (after - before) / elapsed, 100 * (serverAfter - serverBefore) / elapsed};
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
        Rates rates = session.medianRates(3);
        state.counters["windows"] = static_cast<double>(windows);
        state.counters["hud"] = hud ? 1 : 0;
        state.counters["measured"] = static_cast<double>(rates.measured);
        state.counters["fps_mean"] = rates.mean;
        state.counters["fps_lowest"] = rates.lowest;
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

// The rows that set the game against the bare program, and the others of the same table,
// run pinned to the benchmark's cores.
const double kSettleSeconds = 3;

// N windows at 30 frames a second, nothing pressed, the game and its Xvfb on two cores;
// then the bare program drawing as many windows at the same rate, on the same cores.
void againstBare(benchmark::State& state)
{
    size_t windows = static_cast<size_t>(state.range(0));
    std::vector<int> cores = coresOrSkip(state, 2);
    if (cores.empty())
        return;
    for (auto _ : state) {
        CpuUse game, bare;
        Rates gameRates, bareRates;
        {
            Session session(cores);
            if (!session.start() || !session.openWindows(windows)) {
                state.SkipWithError("the game did not start or open its windows");
                return;
            }
            session.showFrameRates();
            letRun(kSettleSeconds);
            game = session.cpuUse(kMeasureSeconds);
            gameRates = session.medianRates(3);
        }
        {
            Session session(cores);
            if (!session.start({"--windows", std::to_string(windows), "--rate", "30"},
                               BARE_WINDOW_PROGRAM, kBareWindowTitle, windows)) {
                state.SkipWithError("the bare program did not show its windows");
                return;
            }
            session.spreadWindows(kBareWindowTitle);
            letRun(kSettleSeconds);
            bare = session.cpuUse(kMeasureSeconds);
            bareRates = session.medianRates(3, kBareRatePrefix);
        }
        state.counters["game_cpu"] = game.process;
        state.counters["bare_cpu"] = bare.process;
        state.counters["cpu_ratio"] = bare.process > 0 ? game.process / bare.process : 0;
        state.counters["game_xvfb_cpu"] = game.server;
        state.counters["bare_xvfb_cpu"] = bare.server;
        state.counters["game_fps_lowest"] = gameRates.lowest;
        state.counters["bare_fps_lowest"] = bareRates.lowest;
        state.counters["measured"] = static_cast<double>(gameRates.measured);
    }
    state.SetLabel("cores " + coreList(cores));
}

// The game's display thread: the thread that owns SDL's video. It has no name of its own,
// so it is the one named "display" when there is such a thread, else the first thread
// started after the main thread that still runs (the display server starts before any
// window, GL driver or looper thread). 0 when there is none.
// The process's threads, in the order they were started (their ids).
std::vector<pid_t> threadsOf(pid_t pid)
{
    std::vector<pid_t> threads;
    if (DIR* tasks = opendir(("/proc/" + std::to_string(pid) + "/task").c_str())) {
        while (dirent* entry = readdir(tasks))
            if (std::isdigit(static_cast<unsigned char>(entry->d_name[0])))
                threads.push_back(std::atoi(entry->d_name));
        closedir(tasks);
    }
    std::sort(threads.begin(), threads.end());
    return threads;
}

pid_t displayThread(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task/";
    std::string mainName = contentOf("/proc/" + std::to_string(pid) + "/comm");
    std::vector<pid_t> namedLikeMain;
    pid_t named = 0;
    for (pid_t tid : threadsOf(pid)) {
        std::string name = contentOf(tasks + std::to_string(tid) + "/comm");
        if (tid == pid || name.empty())
            continue;
        if (name.find("display") != std::string::npos || name.find("Display") != std::string::npos)
            named = named == 0 ? tid : named;
        if (name == mainName)
            namedLikeMain.push_back(tid);
    }
    if (named != 0)
        return named;
    return namedLikeMain.empty() ? 0 : namedLikeMain.front();
}

long voluntarySwitches(pid_t pid, pid_t tid)
{
    std::istringstream lines(
        contentOf("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/status"));
    std::string line;
    const std::string field = "voluntary_ctxt_switches:";
    while (std::getline(lines, line))
        if (line.compare(0, field.size(), field) == 0)
            return std::atol(line.c_str() + field.size());
    return -1;
}

// Every thread's voluntary switches, summed.
long processSwitches(pid_t pid)
{
    long sum = 0;
    for (pid_t tid : threadsOf(pid)) {
        long switches = voluntarySwitches(pid, tid);
        if (switches > 0)
            sum += switches;
    }
    return sum;
}

struct SyscallCounts
{
    bool traced = false;
    long waits = 0, reads = 0, emptyReads = 0, futexes = 0;
};

// The calls of one thread over seconds, counted by strace -c attached to that thread
// alone: the calls that wait on files (poll, select, epoll), the reads (those that found
// nothing fail with EAGAIN), and the futex calls (the waits and wakes between threads).
SyscallCounts traceThread(pid_t tid, double seconds)
{
    SyscallCounts counts;
    ScratchDirectory folder;
    const std::string output = folder.path() + "/strace.txt";
    pid_t tracer = fork();
    if (tracer < 0)
        return counts;
    if (tracer == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execlp("strace", "strace", "-c", "-o", output.c_str(), "-p", std::to_string(tid).c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    letRun(seconds);
    kill(tracer, SIGINT); // strace writes its summary as it lets go of the thread
    int status = 0;
    waitpid(tracer, &status, 0);
    std::istringstream lines(contentOf(output));
    std::string line;
    const std::set<std::string> waits = {"poll",     "ppoll",      "select",
                                         "pselect6", "epoll_wait", "epoll_pwait"};
    const std::set<std::string> reads = {"read", "readv", "recvmsg", "recvfrom"};
    while (std::getline(lines, line)) {
        // "% time  seconds  usecs/call  calls  errors  syscall", errors may be blank.
        std::istringstream fields(line);
        std::vector<std::string> items;
        std::string item;
        while (fields >> item)
            items.push_back(item);
        if (items.size() < 5 || !std::isdigit(static_cast<unsigned char>(items[0][0])))
            continue;
        const std::string& name = items.back();
        long calls = std::atol(items[3].c_str());
        long errors = items.size() >= 6 ? std::atol(items[4].c_str()) : 0;
        counts.traced = true;
        if (waits.count(name))
            counts.waits += calls;
        else if (reads.count(name)) {
            counts.reads += calls;
            counts.emptyReads += errors;
        } else if (name == "futex")
            counts.futexes += calls;
    }
    return counts;
}

// One game window, nothing pressed, its frame-rate display off: how often the display
// thread wakes. The figure is the thread's voluntary context switches a second (each one
// a wait that ended: what costs a wake-up, whatever call waited), read from /proc over 5 s
// without disturbing the program; then strace counts the calls behind them over 5 s more.
void displayWakeups(benchmark::State& state)
{
    std::vector<int> cores = coresOrSkip(state, 2);
    if (cores.empty())
        return;
    const double seconds = 5;
    for (auto _ : state) {
        Session session(cores);
        if (!session.start()) {
            state.SkipWithError("the game did not start");
            return;
        }
        letRun(2);
        pid_t pid = session.game->pid();
        pid_t thread = displayThread(pid);
        if (thread == 0) {
            state.SkipWithError("no display thread found");
            return;
        }
        long before = voluntarySwitches(pid, thread);
        long processBefore = processSwitches(pid);
        letRun(seconds);
        long after = voluntarySwitches(pid, thread);
        long processAfter = processSwitches(pid);
        state.counters["wakeups_per_s"] = (after - before) / seconds;
        state.counters["process_wakeups_per_s"] = (processAfter - processBefore) / seconds;
        SyscallCounts calls = traceThread(thread, seconds);
        if (calls.traced) {
            state.counters["polls_per_s"] = calls.waits / seconds;
            state.counters["reads_per_s"] = calls.reads / seconds;
            state.counters["empty_reads_per_s"] = calls.emptyReads / seconds;
            state.counters["futex_per_s"] = calls.futexes / seconds;
        } else {
            state.SetLabel("strace could not count the calls");
        }
    }
}

// Frames a second of all windows together with $QUELLORBS_NO_FRAME_CAP set (the game's
// views then draw each copy as soon as they have it), 16 windows, the game and its Xvfb on
// 2 or 8 cores.
double gUncappedFramesOnTwoCores = 0;

// The open windows of a session with their frame rates shown, after the settling time: the
// process's and its Xvfb's CPU over the measuring time, then the windows' rates, as counters.
Rates measureWindowsDrawing(benchmark::State& state, Session& session)
{
    session.showFrameRates();
    letRun(kSettleSeconds);
    const CpuUse cpu = session.cpuUse(kMeasureSeconds);
    const Rates rates = session.medianRates(3);
    state.counters["fps_lowest"] = rates.lowest;
    state.counters["measured"] = static_cast<double>(rates.measured);
    state.counters["cpu"] = cpu.process;
    state.counters["xvfb_cpu"] = cpu.server;
    return rates;
}

void uncappedFrames(benchmark::State& state)
{
    size_t coreCount = static_cast<size_t>(state.range(0));
    std::vector<int> cores = coresOrSkip(state, coreCount);
    if (cores.empty())
        return;
    const size_t windows = 16;
    for (auto _ : state) {
        Session session(cores);
        setenv("QUELLORBS_NO_FRAME_CAP", "1", 1);
        bool started = session.start();
        unsetenv("QUELLORBS_NO_FRAME_CAP");
        if (!started || !session.openWindows(windows)) {
            state.SkipWithError("the game did not start or open its windows");
            return;
        }
        const Rates rates = measureWindowsDrawing(state, session);
        state.counters["frames_per_s"] = rates.sum;
        if (coreCount == 2)
            gUncappedFramesOnTwoCores = rates.sum;
        else if (gUncappedFramesOnTwoCores > 0)
            state.counters["ratio_to_2_cores"] = rates.sum / gUncappedFramesOnTwoCores;
    }
    state.SetLabel("cores " + coreList(cores));
}

const char* const kRefusedSmooth = "the program refuses --smooth";

// 16 windows started with --smooth, on 2 cores: every window's rate.
void smoothFrames(benchmark::State& state)
{
    std::vector<int> cores = coresOrSkip(state, 2);
    if (cores.empty())
        return;
    const size_t windows = 16;
    for (auto _ : state) {
        Session session(cores);
        if (!session.start({"--smooth"})) {
            if (session.game != nullptr && !session.game->running())
                state.SkipWithError(
                    (std::string(kRefusedSmooth) + ": " + session.firstLogLine()).c_str());
            else
                state.SkipWithError("the game did not start");
            return;
        }
        if (!session.openWindows(windows)) {
            state.SkipWithError("the game did not open its windows");
            return;
        }
        const Rates rates = measureWindowsDrawing(state, session);
        state.counters["fps_mean"] = rates.mean;
    }
    state.SetLabel("cores " + coreList(cores));
}

const int kPhotonStarts = 3;
const int kPressesPerStart = 12;
// The turn key of the default keys (keypad 4, turn left), as xdotool names it.
const char* const kTurnKey = "KP_Left";

// One start of the game: kPressesPerStart presses of the turn key, each held until its
// frame shows (or a second has passed) and let go.
PhotonStart photonStart(const std::vector<int>& cores, const std::vector<int>& serverCores,
                        bool smooth, std::mt19937& phases)
{
    PhotonStart result;
    Session session(cores, serverCores);
    if (!session.start(smooth ? std::vector<std::string>{"--smooth"}
                              : std::vector<std::string>{})) {
        result.failed = session.game != nullptr && !session.game->running()
                            ? std::string(kRefusedSmooth) + ": " + session.firstLogLine()
                            : "the game did not start";
        return result;
    }
    ScreenWindow window = session.screen.windowsTitled(kGameTitle).front();
    session.screen.focus(window);
    if (!eventually([&] { return drawn(session.screen, window); }, 10s)) {
        result.failed = "the game window showed no frame";
        return result;
    }
    letRun(1.0);
    const ScreenRect& frame = window.frame;
    // One connection for every look and every key, so that a look costs only the reading
    // of pixels and the key goes out the moment it is sent. The still part (the box's
    // edges, the display over the arena, the dark between) stays still until the ship
    // turns, when all of it moves.
    XConnection eyes(session.screen.display());
    result.still =
        watchStill(eyes, {frame.left + 4, frame.top + 4, frame.right - 4, frame.bottom - 4});
    // The control panel may take the focus meanwhile.
    result.presses = timePresses(eyes, eyes, result.still, kTurnKey, kPressesPerStart, phases,
                                 [&] { session.screen.focus(window); });
    result.failed = result.presses.failed;
    return result;
}

double gPhotonP90At30Hz = 0;

// From a turn key pressed through XTest until the first frame on the screen that shows the
// ship turning: with the ship's camera the whole view turns, which changes far more of the
// window than the game's own motion does from one frame to the next. Three starts of
// twelve presses; the game on two cores and its Xvfb on a third, so that the looks, which
// the server answers, take nothing from the game. smooth = 1 starts it with --smooth.
void keyToPhoton(benchmark::State& state)
{
    bool smooth = state.range(0) != 0;
    std::vector<int> cores = coresOrSkip(state, 3);
    if (cores.empty())
        return;
    std::vector<int> gameCores(cores.begin(), cores.begin() + 2);
    std::vector<int> serverCores(cores.begin() + 2, cores.end());
    for (auto _ : state) {
        std::mt19937 phases(7);
        PhotonFigures figures = timeStarts(state, kPhotonStarts, kPressesPerStart, [&] {
            return photonStart(gameCores, serverCores, smooth, phases);
        });
        if (!figures.reported)
            return;
        const double p90 = figures.p90;
        if (!smooth)
            gPhotonP90At30Hz = p90;
        else if (gPhotonP90At30Hz > 0)
            state.counters["p90_ratio_to_30hz"] = p90 / gPhotonP90At30Hz;
    }
    state.SetLabel("game on cores " + coreList(gameCores) + ", Xvfb on " + coreList(serverCores));
}

} // namespace

// The rows of the game against the bare program, pinned. Argument: windows.
BENCHMARK(againstBare)
    ->ArgName("windows")
    ->Arg(1)
    ->Arg(8)
    ->Arg(16)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(displayWakeups)->Iterations(1)->Unit(benchmark::kSecond);
// Argument: cores for the game and its Xvfb.
BENCHMARK(uncappedFrames)
    ->ArgName("cores")
    ->Arg(2)
    ->Arg(8)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(smoothFrames)->Iterations(1)->Unit(benchmark::kSecond);
// Argument: whether the game runs in smooth mode.
BENCHMARK(keyToPhoton)
    ->ArgName("smooth")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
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
