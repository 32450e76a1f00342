// Starts the whole game and quits it through the control panel's Quit button, N times on one
// Xvfb and in one home of its own, as a player who starts it again and again would. A cycle
// fails on a start that shows no drawn window, on any exit status but 0, and on an exit
// slower than 2 s after the click; the program fails when any cycle did.
//
//   quell_cycles N
#include "Eventually.h"
#include "GameOnScreen.h"
#include "GameProcess.h"
#include "ScratchHome.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

using namespace std::chrono_literals;

namespace {

const double kLongestQuitSeconds = 2;
const auto kPatience = 20s;

int refuse(const std::string& why)
{
    std::cerr << "cycles: " << why << "\nusage: cycles N (N >= 1)\n";
    return 2;
}

// One start and quit. Empty when it went well, else why not; seconds from the click to the
// end of the process.
std::string startAndQuit(const XScreen& screen, const std::string& home, double* seconds)
{
    GameProcess game(screen.display(), home);
    if (!game.started())
        return "the game did not start";
    ScreenWindow panel = waitForSingleWindow(screen, kPanelTitle, kPatience);
    ScreenWindow first = waitForSingleWindow(screen, kGameTitle, kPatience);
    if (panel.id == 0 || first.id == 0)
        return "no control panel and game window:\n" + game.log();
    if (!eventually([&] { return drawn(screen, first) && quitButtonDrawn(screen, panel); },
                    kPatience))
        return "the game window or the panel drew nothing:\n" + game.log();
    auto clicked = std::chrono::steady_clock::now();
    if (!clickQuit(screen, panel))
        return "xdotool could not click Quit";
    int status = -1;
    if (!game.waitForExit(kPatience, &status))
        return "the game did not end after Quit:\n" + game.threadStacks();
    *seconds = secondsSince(clicked);
    if (status != 0)
        return "the game ended with status " + std::to_string(status) + ":\n" + game.log();
    if (*seconds > kLongestQuitSeconds) {
        char line[96];
        std::snprintf(line, sizeof(line), "the game took %.2f s to end after Quit (at most %.0f s)",
                      *seconds, kLongestQuitSeconds);
        return line;
    }
    return "";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return refuse("one argument expected");
    char* end = nullptr;
    long count = std::strtol(argv[1], &end, 10);
    if (*end != '\0' || count < 1)
        return refuse("N must be a whole number above 0, not \"" + std::string(argv[1]) + "\"");

    ScratchHome home;
    XScreen screen;
    if (!screen.started()) {
        std::cout << "cycles: FAILED: Xvfb did not start; is the xvfb package installed?\n";
        return 1;
    }
    double slowest = 0, sum = 0;
    long failures = 0;
    for (long cycle = 1; cycle <= count; cycle++) {
        double seconds = 0;
        std::string failed = startAndQuit(screen, home.path(), &seconds);
        if (!failed.empty()) {
            std::cout << "cycles: " << cycle << " FAILED: " << failed << "\n";
            failures++;
        } else {
            std::printf("cycles: %ld: status 0, ended %.2f s after Quit\n", cycle, seconds);
        }
        std::fflush(stdout);
        slowest = std::max(slowest, seconds);
        sum += seconds;
    }
    std::printf("cycles: ended %.2f s after Quit on average, %.2f s at the slowest (at most "
                "%.0f s)\ncycles: %ld passed, %ld failed\n",
                sum / static_cast<double>(count), slowest, kLongestQuitSeconds, count - failures,
                failures);
    return failures == 0 ? 0 : 1;
}
