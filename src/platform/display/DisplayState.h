#pragma once

// The display server's own state, shared by the files that make up the server. Everything
// here is touched on the display thread only, except the job queue and the flags marked
// atomic.

#include "platform/app/Message.h"
#include "platform/display/DisplayServer.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct ImGuiContext;

// One SDL window and what the server keeps for it.
struct NativeWindow
{
    uint32 id = 0;
    SDL_Window* sdl = nullptr;
    BWindow* owner = nullptr;
    uint32 flags = 0;
    bool shown = false;
    // The content's size in the views' units, and the interface scale its native window is
    // drawn at (always 1 for a window that its GL views draw): the native window's size is
    // the one times the other, and so are its size limits, kept here in units.
    int unitWidth = 1;
    int unitHeight = 1;
    float scale = 1;
    bool limited = false;
    int minWidth = 1;
    int maxWidth = 1;
    int minHeight = 1;
    int maxHeight = 1;
    // Widget drawing: the window's ImGui context and the mouse as ImGui is to see it.
    ImGuiContext* imgui = nullptr;
    // What its ImGui context was built for: the interface scale, and the drawable's pixels
    // per unit of SDL's window coordinates (above 1 on high-DPI back ends).
    float builtScale = 0;
    float builtDensity = 0;
    float mouseX = -1e30f;
    float mouseY = -1e30f;
    bool mouseDown[3] = {false, false, false};
    bool mousePressed[3] = {false, false, false}; // pressed since the last frame
    float wheel = 0;
    Uint64 lastFrame = 0;
    // Messages waiting for room in the owner's queue, in order.
    std::deque<BMessage> outbox;
};

// A key down whose text may still follow as a text-input event.
struct PendingKey
{
    bool active = false;
    uint32 windowId = 0;
    uint32 code = 0;
    uint32 modifiers = 0;
    int32 repeat = 0;
    std::string fallback; // the bytes to send when no text follows
    std::string raw;      // the key's unshifted character
};

struct DisplayServer::State
{
    std::thread thread;
    std::thread::id threadId;
    std::mutex jobLock;
    std::condition_variable started;
    bool startDone = false;
    std::deque<std::function<void()>> jobs;
    std::atomic<bool> available{false};
    std::atomic<bool> stopping{false};
    std::atomic<bool> redraw{true};
    std::atomic<bool> widgetDrawingHeld{false};
    std::atomic<uint64> loopPasses{0};
    std::atomic<uint64> lapsedWaits{0};

    // Waking the loop from other threads (DisplayWake.cpp). SDL's wake-up for a pushed
    // event goes to one of its windows as an X message, so no window is destroyed while
    // such a message may still be on its way to it: a closed window is hidden at once, and
    // destroyed once wake-ups have stopped for a while.
    std::mutex wakeLock;
    Uint32 wakeEvent = 0;
    bool canWake = false;     // SDL is up, and no closed window waits to be destroyed
    bool wakePending = false; // a wake event is in SDL's queue
    bool wakeAsked = false;   // a wake-up since the loop last slept on wakeSignal
    std::condition_variable wakeSignal;
    std::chrono::steady_clock::time_point lastWake;
    std::vector<SDL_Window*> closedWindows; // hidden, not yet destroyed; display thread only

    std::map<uint32, NativeWindow> windows;
    uint32 activeId = 0;
    SDL_GLContext widgetContext = nullptr; // draws every widget window
    PendingKey pendingKey;
    int extraFrames = 0;
    // The pads plugged in, oldest first; the first one feeds the gamepad state.
    bool gamepadsUp = false;
    std::vector<SDL_GameController*> gamepads;
    // Whether the application was last told that one of its windows has the keyboard, and
    // since when (SDL ticks, 0: not) the keyboard has been away from all of them after
    // leaving one for another program.
    bool keyboardReported = false;
    Uint32 keyboardAwaySince = 0;

    void run();
    void runJobs();
    // Any thread: makes the loop look at its jobs now rather than at its next look.
    void wake();
    // Display thread: the next event, waiting for one until the loop has something of its
    // own to do. SDL sends wake-ups of its own while it waits, so it waits in SDL only while
    // no closed window does; then, and while SDL must poll its joysticks, the loop polls.
    bool nextEvent(SDL_Event& event);
    // Display thread: how long the loop may wait before something of its own is due.
    int millisecondsToWait() const;
    // Whether SDL's own wait would poll (it does while a joystick or sensor is there).
    bool sdlPollsItself() const;
    // Display thread: sleeps until woken or the time has passed, without SDL.
    void sleepUntilWoken(int milliseconds);
    // Display thread: the wake event came out of SDL's queue.
    void woken();
    // Display thread: wake-ups may go out again (SDL is up).
    void allowWakeUps();
    // Display thread: hides the window now and destroys it once that is safe.
    void closeWindow(SDL_Window* window);
    // Display thread: destroys the closed windows once no wake-up has gone out for a while,
    // or, when asked to wait, after waiting for that (and then wakes no more).
    void destroyClosedWindows(bool waitForQuiet);
    void closeEverything();
    NativeWindow* window(uint32 id);
    // Display thread: the window's native size and limits follow the interface scale (1 for
    // a window that its GL views draw); its owner hears of its frame in units.
    void applyScale(NativeWindow& window);
    void applySizeLimits(NativeWindow& window);
    // Display thread: tells the owner of the window's frame, in units, and of its drawable.
    void reportFrame(NativeWindow& window);

    // Events (DisplayEvents.cpp).
    void handleEvent(const SDL_Event& event);
    void handleWindowEvent(const SDL_WindowEvent& event);
    void handleKeyDown(const SDL_KeyboardEvent& event);
    void handleTextInput(const SDL_TextInputEvent& event);
    void flushPendingKey();
    void syncHeldKeys();
    // Tells the application when the keyboard comes to its windows or has left them all.
    void reportKeyboard();
    // How long until reportKeyboard has a keyboard's absence to report; -1 when none waits.
    int millisecondsToKeyboardReport() const;
    void sendKeyDown(uint32 windowId, uint32 code, uint32 modifiers, int32 repeat,
                     const std::string& bytes, const std::string& raw);
    void deliver(NativeWindow& window, const BMessage& message);
    void flushOutboxes();
    void installKeyCharacters();

    // Gamepads (GamepadInput.cpp).
    void startGamepads();
    void stopGamepads();
    void openGamepad(int deviceIndex);
    void closeGamepad(SDL_JoystickID instance);
    void handleGamepadAxis(const SDL_ControllerAxisEvent& event);
    void handleGamepadButton(const SDL_ControllerButtonEvent& event);
    bool feedsGamepadState(SDL_JoystickID instance) const;
    void feedWholeGamepadState();

    // Widget drawing (WidgetFrames.cpp).
    void paintWidgetWindows();
    void paintWidgetWindow(NativeWindow& window);
    // The widget context and the window's ImGui context, made on first use; false when
    // there is no context to draw with.
    bool setUpWidgetDrawing(NativeWindow& window);
    void releaseWidgetDrawing(NativeWindow& window);
};
