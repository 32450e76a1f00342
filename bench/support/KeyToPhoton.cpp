#include "KeyToPhoton.h"

#include <algorithm>
#include <thread>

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

int StillPixels::changed(const Picture& now, const Picture& before) const
{
    int count = 0;
    size_t size = std::min({now.pixels.size(), before.pixels.size(), moving.size()});
    for (size_t i = 0; i < size; i++)
        if (!moving[i] && now.pixels[i] != before.pixels[i])
            count++;
    return count;
}

StillPixels watchStill(XConnection& eyes, const ScreenRect& region, int leastShare)
{
    StillPixels still;
    still.region = region;
    // The looks come a millisecond or two apart, so two looks in a row see at most one new
    // frame.
    const size_t pixels =
        static_cast<size_t>((region.right - region.left + 1) * (region.bottom - region.top + 1));
    still.moving.assign(pixels, false);
    Picture last = eyes.capture(region);
    auto watched = std::chrono::steady_clock::now();
    while (millisecondsSince(watched) < 1500) {
        Picture now = eyes.capture(region);
        for (size_t i = 0; i < pixels && i < now.pixels.size() && i < last.pixels.size(); i++)
            if (now.pixels[i] != last.pixels[i])
                still.moving[i] = true;
        last = std::move(now);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    // A rock coming into the still part after that.
    watched = std::chrono::steady_clock::now();
    while (millisecondsSince(watched) < 1000) {
        Picture now = eyes.capture(region);
        still.motion = std::max(still.motion, still.changed(now, last));
        last = std::move(now);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    still.threshold =
        std::max(2 * still.motion, static_cast<int>(pixels / static_cast<size_t>(leastShare)));
    return still;
}

PressTimes timePresses(XConnection& keys, XConnection& eyes, const StillPixels& still,
                       const std::string& keysym, int presses, std::mt19937& phases,
                       const std::function<void()>& beforePress, bool fromStillOnly)
{
    PressTimes result;
    std::uniform_int_distribution<int> pause(150, 260);
    for (int press = 0; press < presses; press++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pause(phases)));
        beforePress();
        Picture last = eyes.capture(still.region);
        // Up to 2 s for the region to come to rest (a ship still turning from the last press).
        bool moved = fromStillOnly;
        for (int wait = 0; moved && wait < 40; wait++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            Picture now = eyes.capture(still.region);
            moved = still.changed(now, last) > still.threshold;
            last = std::move(now);
        }
        if (moved) {
            result.disturbed++;
            continue;
        }
        auto sent = std::chrono::steady_clock::now();
        if (!keys.sendKey(keysym, true)) {
            result.failed = "no XTest to send the key with";
            return result;
        }
        while (millisecondsSince(sent) < 1000) {
            // The frame was on the screen by the time this look began.
            double at = millisecondsSince(sent);
            Picture now = eyes.capture(still.region);
            if (still.changed(now, last) > still.threshold) {
                result.latencies.push_back(at);
                break;
            }
            last = std::move(now);
            // Leaves the X server to the game between two looks.
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        keys.sendKey(keysym, false);
    }
    return result;
}

void PhotonRuns::add(const PhotonStart& start, int tried)
{
    latencies.insert(latencies.end(), start.presses.latencies.begin(),
                     start.presses.latencies.end());
    presses += tried - start.presses.disturbed;
    disturbed += start.presses.disturbed;
    motion = std::max(motion, start.still.motion);
    threshold = std::max(threshold, start.still.threshold);
}

PhotonFigures reportPhotons(benchmark::State& state, const PhotonRuns& runs)
{
    PhotonFigures figures;
    if (runs.presses == 0 || static_cast<int>(runs.latencies.size()) < runs.presses / 2) {
        std::string why =
            "too few key presses showed on the screen: " + std::to_string(runs.latencies.size()) +
            " of " + std::to_string(runs.presses);
        if (runs.disturbed > 0)
            why += ", and " + std::to_string(runs.disturbed) + " not made, the view moving";
        state.SkipWithError(why.c_str());
        return figures;
    }
    figures.reported = true;
    figures.p50 = percentile(runs.latencies, 0.5);
    figures.p90 = percentile(runs.latencies, 0.9);
    state.SetIterationTime(figures.p50 / 1000);
    state.counters["p50_ms"] = figures.p50;
    state.counters["p90_ms"] = figures.p90;
    state.counters["max_ms"] = percentile(runs.latencies, 1.0);
    state.counters["shown"] = static_cast<double>(runs.latencies.size());
    state.counters["presses"] = runs.presses;
    state.counters["motion_px"] = runs.motion;
    state.counters["threshold_px"] = runs.threshold;
    if (runs.disturbed > 0)
        state.counters["disturbed"] = runs.disturbed;
    return figures;
}

PhotonFigures timeStarts(benchmark::State& state, int starts, int pressesPerStart,
                         const std::function<PhotonStart()>& start)
{
    PhotonRuns runs;
    for (int made = 0; made < starts; made++) {
        PhotonStart measured = start();
        if (!measured.failed.empty()) {
            state.SkipWithError(measured.failed.c_str());
            return {};
        }
        runs.add(measured, pressesPerStart);
    }
    return reportPhotons(state, runs);
}
