// Waking the display loop from other threads through SDL's queue, without letting SDL's
// wake-up reach a window that is gone.
//
// A thread that pushes an event while the loop waits in SDL_WaitEventTimeout makes SDL send
// an X client message to one of its windows, over a connection of its own. Were that window
// destroyed before the X server took the message, the server would answer with an error
// that ends the program. So a window asked to close is only hidden; while it waits, no
// thread pushes a wake event (the loop still looks at its jobs every few milliseconds), and
// once no wake-up has gone out for kQuietBeforeDestroying, every message sent before has
// long reached the server and the window is destroyed. SDL sends wake-ups of its own too,
// for the events it queues while it waits in SDL_WaitEventTimeout, to the newest window it
// still has, hidden or not: while a closed window waits, the loop polls and sleeps instead,
// and the end of each wait counts as a wake-up.

#include "platform/display/DisplayState.h"

#include <thread>

namespace {

const auto kQuietBeforeDestroying = std::chrono::milliseconds(100);
// How long the loop waits for events before it looks at the requests again, when no thread
// woke it.
const int kWaitMilliseconds = 10;

} // namespace

bool DisplayServer::State::nextEvent(SDL_Event& event)
{
    if (!closedWindows.empty()) {
        if (SDL_PollEvent(&event))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(kWaitMilliseconds));
        return SDL_PollEvent(&event) != 0;
    }
    bool got = SDL_WaitEventTimeout(&event, kWaitMilliseconds) != 0;
    std::lock_guard<std::mutex> guard(wakeLock);
    lastWake = std::chrono::steady_clock::now();
    return got;
}

void DisplayServer::State::wake()
{
    std::lock_guard<std::mutex> guard(wakeLock);
    if (!canWake || wakePending)
        return;
    SDL_Event event;
    SDL_zero(event);
    event.type = wakeEvent;
    if (SDL_PushEvent(&event) == 1)
        wakePending = true;
    lastWake = std::chrono::steady_clock::now();
}

void DisplayServer::State::woken()
{
    std::lock_guard<std::mutex> guard(wakeLock);
    wakePending = false;
}

void DisplayServer::State::allowWakeUps()
{
    Uint32 registered = SDL_RegisterEvents(1);
    std::lock_guard<std::mutex> guard(wakeLock);
    if (registered == static_cast<Uint32>(-1))
        return;
    wakeEvent = registered;
    canWake = true;
}

void DisplayServer::State::closeWindow(SDL_Window* window)
{
    SDL_HideWindow(window);
    closedWindows.push_back(window);
    std::lock_guard<std::mutex> guard(wakeLock);
    canWake = false;
}

void DisplayServer::State::destroyClosedWindows(bool waitForQuiet)
{
    std::unique_lock<std::mutex> guard(wakeLock);
    if (waitForQuiet) {
        canWake = false;
        auto quietAt = lastWake + kQuietBeforeDestroying;
        guard.unlock();
        std::this_thread::sleep_until(quietAt);
        guard.lock();
    } else if (closedWindows.empty() ||
               std::chrono::steady_clock::now() - lastWake < kQuietBeforeDestroying) {
        return;
    }
    guard.unlock();
    for (SDL_Window* window : closedWindows)
        SDL_DestroyWindow(window);
    closedWindows.clear();
    guard.lock();
    if (!waitForQuiet && wakeEvent != 0)
        canWake = true;
}
