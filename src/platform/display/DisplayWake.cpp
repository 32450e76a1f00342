// Waiting in the display loop until there is something to do, and waking it from other
// threads through SDL's queue without letting SDL's wake-up reach a window that is gone.
//
// The loop waits in SDL_WaitEventTimeout until an event comes or the next thing it must do
// itself is due: a widget frame still to draw, a message still to hand over, the keyboard's
// absence to report, SDL's look for gamepads plugged in. A thread that pushes an event while
// the loop waits there makes SDL send an X client message to one of its windows, over a
// connection of its own. Were that window destroyed before the X server took the message,
// the server would answer with an error that ends the program. So a window asked to close
// is only hidden; while it waits, no thread pushes a wake event (the loop then sleeps on a
// condition of its own, which requests still signal), and once no wake-up has gone out for
// kQuietBeforeDestroying, every message sent before has long reached the server and the
// window is destroyed. SDL sends wake-ups of its own too, for the events it queues while it
// waits in SDL_WaitEventTimeout, to the newest window it still has, hidden or not: while a
// closed window waits, the loop polls instead, and the end of each wait counts as a wake-up.

#include "platform/display/DisplayState.h"

#include <algorithm>

namespace {

const auto kQuietBeforeDestroying = std::chrono::milliseconds(100);
// The pace of the loop while it has something of its own to do: the widget frames drawn
// after input, a frame or a message put off, a closed window waiting to be destroyed.
const int kBusyMilliseconds = 10;
// The longest wait with nothing to do. SDL notices a gamepad plugged in only when the loop
// looks at its events, so it looks this often: a pad comes to life within a quarter of a
// second, for four wake-ups a second.
const int kLookMilliseconds = 250;
// While a joystick is plugged in, SDL reads it only when asked, and its own wait would ask
// every millisecond: the loop polls at this pace instead, ahead of the simulation's ticks
// (every 33 ms) by far. The pad's events wait in the kernel in between, none is lost.
const int kJoystickPollMilliseconds = 4;

} // namespace

int DisplayServer::State::millisecondsToWait() const
{
    bool framesToDraw = !widgetDrawingHeld && (redraw || extraFrames > 0);
    bool messagesWaiting = std::any_of(windows.begin(), windows.end(), [](const auto& entry) {
        return !entry.second.outbox.empty();
    });
    if (framesToDraw || messagesWaiting)
        return kBusyMilliseconds;
    int report = millisecondsToKeyboardReport();
    return report >= 0 ? std::min(report, kLookMilliseconds) : kLookMilliseconds;
}

bool DisplayServer::State::sdlPollsItself() const
{
    return (SDL_WasInit(SDL_INIT_JOYSTICK) != 0 && SDL_NumJoysticks() > 0) ||
           (SDL_WasInit(SDL_INIT_SENSOR) != 0 && SDL_NumSensors() > 0);
}

bool DisplayServer::State::nextEvent(SDL_Event& event)
{
    int wait = millisecondsToWait();
    bool got = false;
    if (wait <= 0) {
        got = SDL_PollEvent(&event) != 0;
    } else if (!closedWindows.empty() || sdlPollsItself()) {
        if (SDL_PollEvent(&event))
            return true;
        int pace = closedWindows.empty() ? kJoystickPollMilliseconds : kBusyMilliseconds;
        sleepUntilWoken(std::min(wait, pace));
        got = SDL_PollEvent(&event) != 0;
    } else {
        got = SDL_WaitEventTimeout(&event, wait) != 0;
        std::lock_guard<std::mutex> guard(wakeLock);
        lastWake = std::chrono::steady_clock::now();
    }
    if (!got)
        lapsedWaits.fetch_add(1, std::memory_order_relaxed);
    return got;
}

void DisplayServer::State::sleepUntilWoken(int milliseconds)
{
    std::unique_lock<std::mutex> guard(wakeLock);
    wakeSignal.wait_for(guard, std::chrono::milliseconds(milliseconds),
                        [this] { return wakeAsked; });
    wakeAsked = false;
}

void DisplayServer::State::wake()
{
    std::lock_guard<std::mutex> guard(wakeLock);
    wakeAsked = true;
    wakeSignal.notify_one();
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
