// Plays the whole game for a while on an Xvfb of its own, as a restless player would: keys
// held to thrust, turn and fire, and game windows opened with '+' and closed through their
// close box, round after round. Fails when resident memory grows past the warm-up, or when
// a thread is left behind once the windows it served have closed, or when the game does not
// end well through the panel's Quit.
//
//   quell_soak MINUTES WINDOWS
//
// WINDOWS: the game windows open at the busiest moment of each round (2 to 16).
#include "Eventually.h"
#include "GameOnScreen.h"
#include "GameProcess.h"
#include "MemoryTrend.h"
#include "ScratchHome.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

using namespace std::chrono_literals;

namespace {

// Allocators and caches fill over the first window cycles, and the heap takes some hundreds
// of them to settle into its pattern of holes: growth is judged over the second half of the
// soak, after at least that many cycles.
const int kWarmUpCycles = 20;
const long kAllowedGrowthKilobytes = 2048;
const auto kWindowPatience = 20s;
const auto kReportEvery = 10s;

// What the pilot holds in the first game window, one after another, a round each: thrust
// (space), fire (cursor Down), and turns on the keypad.
const char* const kManoeuvres[] = {"space Down KP_Left", "Down KP_Up", "space Down KP_Right",
                                   "Down KP_Begin"};

int refuse(const std::string& why)
{
    std::cerr << "soak: " << why
              << "\nusage: soak MINUTES WINDOWS (MINUTES > 0, WINDOWS from 2 to 16)\n";
    return 2;
}

double megabytes(long kilobytes)
{
    return static_cast<double>(kilobytes) / 1024;
}

class Soak
{
public:
    Soak(double minutes, int windows) : mMinutes(minutes), mWindows(windows) {}

    // Empty when the soak passed, else the reason it failed.
    std::string run();
    void printSummary() const;
    std::string gameLog() const { return mGame ? mGame->log() : std::string(); }

private:
    std::string start();
    void hold(const char* keys);
    void release();
    std::string openWindows();
    std::string closeExtraWindows();
    std::string quit();
    // Whether the game still runs, and what its threads are doing, for a failure.
    std::string stateOfGame();

    double mMinutes;
    int mWindows;
    ScratchHome mHome;
    XScreen mScreen;
    std::unique_ptr<GameProcess> mGame;
    ScreenWindow mFirst, mPanel;
    const char* mHeld = nullptr;

    int mRounds = 0, mCycles = 0;
    MemoryTrend mMemory;
    int mThreadsAtRest = -1, mThreadsAtBusiest = 0, mThreadsAtEnd = -1;
    int mExitStatus = -1;
    double mQuitSeconds = 0;
};

std::string Soak::start()
{
    if (!mScreen.started())
        return "Xvfb did not start; is the xvfb package installed?";
    mGame = std::make_unique<GameProcess>(mScreen.display(), mHome.path());
    if (!mGame->started())
        return "the game did not start";
    mPanel = waitForSingleWindow(mScreen, kPanelTitle, kWindowPatience);
    mFirst = waitForSingleWindow(mScreen, kGameTitle, kWindowPatience);
    if (mPanel.id == 0 || mFirst.id == 0)
        return "the game showed no control panel and game window";
    if (!eventually([&] { return drawn(mScreen, mFirst); }, kWindowPatience))
        return "the game window drew nothing";
    return "";
}

void Soak::hold(const char* keys)
{
    release();
    mScreen.focus(mFirst);
    mScreen.xdotool(std::string("keydown ") + keys);
    mHeld = keys;
}

void Soak::release()
{
    if (mHeld != nullptr)
        mScreen.xdotool(std::string("keyup ") + mHeld);
    mHeld = nullptr;
}

std::string Soak::openWindows()
{
    for (size_t open = gameWindows(mScreen).size(); open < static_cast<size_t>(mWindows); open++) {
        mScreen.focus(mFirst);
        mScreen.xdotool("type +");
        std::vector<ScreenWindow> windows;
        if (!eventually(
                [&] {
                    windows = gameWindows(mScreen);
                    return windows.size() == open + 1;
                },
                kWindowPatience))
            return "'+' opened no game window (" + std::to_string(open) + " open); " +
                   stateOfGame();
        // New windows open on top of each other at the same frame: the one on top is new.
        if (!eventually([&] { return drawn(mScreen, windows.back()); }, kWindowPatience))
            return "a new game window drew nothing; " + stateOfGame();
    }
    mThreadsAtBusiest = std::max(mThreadsAtBusiest, mGame->threadCount());
    return "";
}

std::string Soak::closeExtraWindows()
{
    for (;;) {
        std::vector<ScreenWindow> windows = gameWindows(mScreen);
        auto extra =
            std::find_if(windows.rbegin(), windows.rend(),
                         [&](const ScreenWindow& window) { return window.id != mFirst.id; });
        if (extra == windows.rend())
            return "";
        mScreen.requestClose(*extra);
        unsigned long closing = extra->id;
        if (!eventually(
                [&] {
                    for (const ScreenWindow& window : gameWindows(mScreen))
                        if (window.id == closing)
                            return false;
                    return true;
                },
                kWindowPatience))
            return "a game window stayed open after its close box; " + stateOfGame();
        mCycles++;
    }
}

std::string Soak::stateOfGame()
{
    int status = -1;
    if (mGame->waitForExit(std::chrono::milliseconds(0), &status))
        return "the game has ended with status " + std::to_string(status) +
               (status > 128 ? " (signal " + std::to_string(status - 128) + ")" : "");
    return "the game still runs; its threads:\n" + mGame->threadStacks();
}

std::string Soak::quit()
{
    release();
    auto clicked = std::chrono::steady_clock::now();
    clickQuit(mScreen, mPanel);
    if (!mGame->waitForExit(kWindowPatience, &mExitStatus))
        return "the game did not end after Quit:\n" + mGame->threadStacks();
    mQuitSeconds = secondsSince(clicked);
    if (mExitStatus != 0)
        return "the game ended with status " + std::to_string(mExitStatus) + " after Quit";
    return "";
}

std::string Soak::run()
{
    std::string failed = start();
    if (!failed.empty())
        return failed;
    auto started = std::chrono::steady_clock::now();
    auto deadline = started + std::chrono::milliseconds(static_cast<long>(mMinutes * 60000));
    auto nextReport = started + kReportEvery;
    auto halfway = started + (deadline - started) / 2;
    mMemory.add(0, mGame->residentKilobytes());
    while (std::chrono::steady_clock::now() < deadline) {
        hold(kManoeuvres[mRounds % (sizeof(kManoeuvres) / sizeof(kManoeuvres[0]))]);
        if (!(failed = openWindows()).empty() || !(failed = closeExtraWindows()).empty())
            return failed;
        mRounds++;
        // The threads of the closed windows end on their own; the count the first round
        // comes back to is the count every later round must come back to.
        int threads = mGame->threadCount();
        if (mThreadsAtRest < 0) {
            letRun(1);
            threads = mThreadsAtRest = mGame->threadCount();
        } else if (!eventually([&] { return (threads = mGame->threadCount()) <= mThreadsAtRest; },
                               kWindowPatience)) {
            mThreadsAtEnd = threads;
            return std::to_string(threads - mThreadsAtRest) +
                   " threads left behind by the closed game windows";
        }
        if (mCycles >= kWarmUpCycles && std::chrono::steady_clock::now() >= halfway)
            mMemory.endWarmUp();
        long resident = mGame->residentKilobytes();
        mMemory.add(mCycles, resident);
        if (std::chrono::steady_clock::now() >= nextReport) {
            std::printf("soak: %3.0f s, %d windows opened and closed, %.1f MB resident, %d "
                        "threads\n",
                        secondsSince(started), mCycles, megabytes(resident), threads);
            std::fflush(stdout);
            nextReport += kReportEvery;
        }
    }
    release();
    mThreadsAtEnd = mGame->threadCount();
    if (mThreadsAtEnd > mThreadsAtRest)
        return std::to_string(mThreadsAtEnd - mThreadsAtRest) + " threads left behind at the end";
    if (!mMemory.judged())
        return "too short to judge memory: fewer than two rounds after the warm-up (half the "
               "time, and at least " +
               std::to_string(kWarmUpCycles) + " window cycles)";
    if (mMemory.growthAfterWarmUp() > kAllowedGrowthKilobytes) {
        char line[160];
        std::snprintf(line, sizeof(line),
                      "resident memory grew %.1f MB past the warm-up (at most %.0f MB)",
                      megabytes(mMemory.growthAfterWarmUp()), megabytes(kAllowedGrowthKilobytes));
        return line;
    }
    return quit();
}

void Soak::printSummary() const
{
    std::printf("soak: %.1f min, %d game windows at the busiest, %d rounds, %d windows opened "
                "and closed\n",
                mMinutes, mWindows, mRounds, mCycles);
    if (mMemory.judged())
        std::printf("soak: resident memory %.1f MB at start, %.1f MB after %d window cycles, "
                    "%.1f MB after the warm-up of %d, %.1f MB at the end: %+.1f MB past the "
                    "warm-up over %d cycles, %+.1f KB a cycle\n",
                    megabytes(mMemory.startKilobytes()),
                    megabytes(mMemory.kilobytesAt(kWarmUpCycles)), kWarmUpCycles,
                    megabytes(mMemory.afterWarmUpKilobytes()), mMemory.warmUpCycles(),
                    megabytes(mMemory.endKilobytes()), megabytes(mMemory.growthAfterWarmUp()),
                    mMemory.cyclesAfterWarmUp(), mMemory.kilobytesPerCycle());
    std::printf("soak: threads %d with one game window, %d at the busiest, %d at the end\n",
                mThreadsAtRest, mThreadsAtBusiest, mThreadsAtEnd);
    if (mExitStatus >= 0)
        std::printf("soak: Quit on the panel ended the game with status %d in %.2f s\n",
                    mExitStatus, mQuitSeconds);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return refuse("two arguments expected");
    char* end = nullptr;
    double minutes = std::strtod(argv[1], &end);
    if (*end != '\0' || !(minutes > 0))
        return refuse("MINUTES must be a number above 0, not \"" + std::string(argv[1]) + "\"");
    long windows = std::strtol(argv[2], &end, 10);
    if (*end != '\0' || windows < 2 || windows > 16)
        return refuse("WINDOWS must be a whole number from 2 to 16, not \"" + std::string(argv[2]) +
                      "\"");

    // glibc raises its threshold for serving large blocks from their own mappings each time
    // such a block is freed, so that the buffers of later windows come from the heap and
    // leave holes there that keep resident memory rising for some hundreds of window cycles
    // after everything is freed. Held at its first value, the threshold keeps large blocks
    // apart, and resident memory follows what the game holds.
    setenv("MALLOC_MMAP_THRESHOLD_", "131072", 0);
    Soak soak(minutes, static_cast<int>(windows));
    std::string failed = soak.run();
    soak.printSummary();
    if (!failed.empty()) {
        std::cout << "The game's output:\n"
                  << soak.gameLog() << "\nsoak: FAILED: " << failed << "\n";
        return 1;
    }
    std::cout << "soak: passed\n";
    return 0;
}
