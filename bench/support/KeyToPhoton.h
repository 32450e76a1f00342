#pragma once

// The time from a key sent through XTest to the first frame on the screen that shows it. A
// region of a game window is looked at over one X connection every 1-2 ms: first to learn
// which of its pixels the game's own motion changes (rocks, shots), then, key by key, until
// a look differs from the look before it in more of the other pixels than that motion
// ever changes. The key may go to another X screen than the one looked at (another
// player's game).

#include "x11/Picture.h"
#include "x11/ScreenRect.h"
#include "x11/XConnection.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <vector>

double millisecondsSince(std::chrono::steady_clock::time_point start);
// The value below which that fraction of the values lie (0.5: the median); 0 for none.
double percentile(std::vector<double> values, double fraction);

// The pixels of a region that the game's own motion changes, and how much the rest does.
struct StillPixels
{
    ScreenRect region;
    std::vector<bool> moving;
    // The most pixels outside the moving ones that a look changed on its own.
    int motion = 0;
    // A look that changes more of them than this shows the key: twice the motion, and at
    // least a share of the region.
    int threshold = 0;

    // How many pixels outside the moving ones differ between two looks.
    int changed(const Picture& now, const Picture& before) const;
};

// Looks at the region for 1.5 s, marking every pixel that changes between two looks as
// moving, then for a second more for the motion of the rest; the threshold is at least
// 1/leastShare of the region.
StillPixels watchStill(XConnection& eyes, const ScreenRect& region, int leastShare = 2000);

struct PressTimes
{
    std::string failed; // empty when every key could be sent
    std::vector<double> latencies;
    // Presses not made because the region kept changing on its own (fromStillOnly).
    int disturbed = 0;
};

// presses presses of the key of that keysym name, each after a pause of 150-260 ms (so that
// presses fall at every point of a frame and a tick) and beforePress (which gives the game
// window the focus); each held until a look at the region shows it (or a second has passed)
// and let go. The time is from just before the key is sent to the start of that look.
// fromStillOnly: a press is made only once two looks 50 ms apart (more than a frame) differ
// in no more than the threshold, waiting up to 2 s for it, so that a view that moves on its
// own (a ship still turning from the last press, or thrown by a rock) shows no key that was
// not pressed; a press that found no rest counts as disturbed.
PressTimes timePresses(XConnection& keys, XConnection& eyes, const StillPixels& still,
                       const std::string& keysym, int presses, std::mt19937& phases,
                       const std::function<void()>& beforePress, bool fromStillOnly = false);

// One start of a game: what went wrong (empty: nothing), else its presses and the still part
// they were told against.
struct PhotonStart
{
    std::string failed;
    PressTimes presses;
    StillPixels still;
};

// What the starts of one row come to.
struct PhotonRuns
{
    std::vector<double> latencies;
    int presses = 0, disturbed = 0, motion = 0, threshold = 0;

    // A start that made tried presses.
    void add(const PhotonStart& start, int tried);
};

struct PhotonFigures
{
    bool reported = false; // false: the row was skipped, too few presses having shown
    double p50 = 0, p90 = 0;
};

// The row's counters from the runs: p50_ms (also its manual time), p90_ms, max_ms, shown,
// presses, motion_px, threshold_px, and disturbed when a press was not made. Skips the row,
// saying why, when fewer than half the presses made showed on the screen.
PhotonFigures reportPhotons(benchmark::State& state, const PhotonRuns& runs);

// starts starts of a game, each of pressesPerStart presses, then the row's counters as
// reportPhotons sets them; the row is skipped with the reason of the first start that failed.
PhotonFigures timeStarts(benchmark::State& state, int starts, int pressesPerStart,
                         const std::function<PhotonStart()>& start);
