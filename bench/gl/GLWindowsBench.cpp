// All windows' frames a second with no frame cap: 16 game views of 351x351, each on its
// window's thread, drawing the busy arena and the heads-up display and swapping, on the real
// display server and software rasteriser. Each run is a child process pinned to its cores
// from its start, with its Xvfb (which inherits the pinning); the GL sharing is the
// renderer's own or the one named (QUELL_GL_SHARING, GLLock.h).
#include "BusyArenaView.h"

#include "platform/game/BackEnd.h"
#include "platform/interface/GLLock.h"
#include "x11/XvfbServer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct Options
{
    int windows = 16;
    int seconds = 6;
};

const char* sharingName(GLSharing sharing)
{
    switch (sharing) {
    case GLSharing::frames:
        return "frames";
    case GLSharing::lookups:
        return "lookups";
    case GLSharing::free:
        return "free";
    }
    return "?";
}

bool waitFor(const std::function<bool()>& condition, std::chrono::seconds limit)
{
    auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The child: pinned to CPUs 0 .. cores-1, prints "fps <total frames a second> <sharing>".
int measure(int cores, const Options& options)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu = 0; cpu < cores; cpu++)
        CPU_SET(cpu, &set);
    if (sched_setaffinity(0, sizeof(set), &set) != 0) {
        std::perror("sched_setaffinity");
        return 1;
    }
    XvfbServer server;
    if (!server.started()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    setenv("DISPLAY", server.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    start_display_server();

    std::atomic<long> total{0};
    std::vector<std::unique_ptr<BusyWindow>> windows;
    for (int i = 0; i < options.windows; i++) {
        float left = 10 + 60 * (i % 16);
        float top = 30 + 40 * (i % 16);
        windows.push_back(std::make_unique<BusyWindow>(BRect(left, top, left + 350, top + 350),
                                                       "Busy " + std::to_string(i), &total, false));
    }
    bool drawing = waitFor(
        [&] {
            return std::all_of(
                windows.begin(), windows.end(),
                [](const std::unique_ptr<BusyWindow>& busy) { return busy->view->frames() >= 3; });
        },
        std::chrono::seconds(120));
    long least = 0;
    double rate = 0;
    if (drawing) {
        std::vector<long> before;
        for (auto& busy : windows)
            before.push_back(busy->view->frames());
        long start = total.load();
        auto began = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(options.seconds));
        long frames = total.load() - start;
        double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        rate = frames / elapsed;
        least = windows.front()->view->frames() - before.front();
        for (size_t i = 0; i < windows.size(); i++)
            least = std::min(least, windows[i]->view->frames() - before[i]);
        least = static_cast<long>(least / elapsed);
    }
    for (auto& busy : windows) {
        if (busy->window->Lock())
            busy->window->Quit();
    }
    stop_display_server();
    if (!drawing) {
        std::fprintf(stderr, "the windows did not start drawing\n");
        return 1;
    }
    std::printf("fps %.1f %ld %s\n", rate, least, sharingName(gl_sharing()));
    return 0;
}

struct Result
{
    double fps = 0;
    long lowest = 0;
    std::string sharing;
};

bool runChild(const char* self, int cores, const Options& options, Result* result)
{
    std::string command = std::string(self) + " --child " + std::to_string(cores) + " --windows " +
                          std::to_string(options.windows) + " --seconds " +
                          std::to_string(options.seconds);
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return false;
    char line[256];
    bool found = false;
    while (std::fgets(line, sizeof(line), pipe) != nullptr) {
        char sharing[32] = "";
        if (std::sscanf(line, "fps %lf %ld %31s", &result->fps, &result->lowest, sharing) == 3) {
            result->sharing = sharing;
            found = true;
        }
    }
    return pclose(pipe) == 0 && found;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    int child = 0;
    for (int i = 1; i + 1 < argc; i++) {
        if (std::strcmp(argv[i], "--child") == 0)
            child = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--windows") == 0)
            options.windows = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--seconds") == 0)
            options.seconds = std::max(1, std::atoi(argv[i + 1]));
    }
    if (child > 0)
        return measure(child, options);

    int available = static_cast<int>(std::thread::hardware_concurrency());
    if (available < 8) {
        std::printf("bench_glwindows: needs 8 cores, has %d\n", available);
        return 0;
    }
    Result two;
    Result eight;
    if (!runChild(argv[0], 2, options, &two) || !runChild(argv[0], 8, options, &eight)) {
        std::fprintf(stderr, "bench_glwindows: a run failed\n");
        return 1;
    }
    std::printf("%d windows of 351x351, no frame cap, GL sharing %s\n", options.windows,
                eight.sharing.c_str());
    std::printf("%-8s %14s %22s\n", "cores", "all frames/s", "slowest window frames/s");
    std::printf("%-8d %14.1f %22ld\n", 2, two.fps, two.lowest);
    std::printf("%-8d %14.1f %22ld\n", 8, eight.fps, eight.lowest);
    std::printf("8 cores / 2 cores: %.2f\n", two.fps > 0 ? eight.fps / two.fps : 0);
    return 0;
}
