#include "platform/display/DisplayServer.h"

#include "platform/display/DisplayBridge.h"
#include "platform/display/DisplayState.h"
#include "platform/display/ViewSurface.h"
#include "platform/display/WindowIcon.h"
#include "platform/display/XResources.h"
#include "platform/interface/GLLock.h"
#include "platform/interface/InterfaceScale.h"
#include "platform/interface/Keyboard.h"
#include "platform/interface/WidgetLock.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Guards starting and stopping the server against the first requests of several threads.
std::mutex& startLock()
{
    static std::mutex lock;
    return lock;
}

// Atomic because stop() reads it without the start lock. It is never set back to null, so a
// start() after stop() finds the stopped server and returns B_ERROR.
std::atomic<DisplayServer*> sInstance{nullptr};

// SDL falls back to drivers that show nothing when no display answers; those count only
// when the environment asks for a driver by name (the resource build asks for "dummy").
bool realDisplay()
{
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (asked != nullptr && *asked != '\0')
        return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr)
        return false;
    for (const char* unseen : {"offscreen", "dummy", "evdev"})
        if (SDL_strcasecmp(driver, unseen) == 0)
            return false;
    return true;
}

// A length in units drawn at a scale, in SDL's window coordinates, and back.
int scaledLength(int units, float scale)
{
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(units) * scale)));
}

int unitLength(int length, float scale)
{
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(length) / scale)));
}

} // namespace

status_t DisplayServer::start()
{
    std::lock_guard<std::mutex> guard(startLock());
    if (DisplayServer* server = sInstance.load())
        return server->available() ? B_OK : B_ERROR;
    // Mesa's software rasteriser hands every frame to a pool of threads as large as the
    // machine, one pool for each GL screen, and each game view has a screen of its own
    // (ViewSurface.h): with several windows, their frames then wake dozens of threads each.
    // The views already draw side by side on their own threads, so each rasterises its own
    // frames there. Set before the first context, and only when the player has not chosen.
    setenv("LP_NUM_THREADS", "0", 0);
    // One per process, never deleted, so that windows destroyed late still find it; it
    // stops at exit if not before, closing SDL on its own thread, and answers nothing after.
    DisplayServer* server = new DisplayServer;
    sInstance.store(server);
    install_display_link(server);
    std::atexit([] { DisplayServer::stop(); });
    return server->available() ? B_OK : B_ERROR;
}

void DisplayServer::stop()
{
    DisplayServer* server = sInstance.load();
    if (server == nullptr)
        return;
    // The windows still open go to the link without a screen; the server stays (and stays
    // reachable), answering nothing, for whoever still holds it.
    install_display_link(nullptr);
    server->shutdown();
}

// Waits for run() to set startDone, which makes available and threadId valid for every later
// reader. The predicate also covers a thread that reports before the wait begins.
DisplayServer::DisplayServer() : mState(new State)
{
    State* state = mState;
    state->thread = std::thread([state] { state->run(); });
    std::unique_lock<std::mutex> lock(state->jobLock);
    state->started.wait(lock, [state] { return state->startDone; });
}

DisplayServer::~DisplayServer()
{
    shutdown();
    delete mState;
}

void DisplayServer::shutdown()
{
    // The display thread itself ends up here when Xlib exits the process over a lost X
    // connection: it cannot join itself, and another thread may hold the start lock
    // while it waits for this thread to end.
    if (onDisplayThread()) {
        mState->stopping = true;
        return;
    }
    std::lock_guard<std::mutex> guard(startLock());
    // No longer joinable once an earlier call has joined it, which makes repeated shutdowns
    // harmless. Without a display the thread has already returned from run(), but it still has to
    // be joined here.
    if (!mState->thread.joinable())
        return;
    // Set before the wake-up, so that the woken loop finds it when it tests its condition. If
    // wake() may not push an event just now, the loop still sees the flag after its short wait.
    mState->stopping = true;
    mState->wake();
    mState->thread.join();
}

bool DisplayServer::available() const
{
    // Turns false as soon as stopping is set, before the thread has finished closing, so new
    // requests are refused early.
    return mState->available && !mState->stopping;
}

bool DisplayServer::onDisplayThread() const
{
    return std::this_thread::get_id() == mState->threadId;
}

void DisplayServer::post(std::function<void()> job)
{
    if (!available())
        return;
    {
        // Released before wake(), so the woken loop does not run straight into a lock still held
        // here.
        std::lock_guard<std::mutex> guard(mState->jobLock);
        mState->jobs.push_back(std::move(job));
    }
    mState->wake();
}

void DisplayServer::call(const std::function<void()>& job)
{
    if (!available())
        return;
    // Queued from the display thread, the job would wait for the very thread that is waiting for
    // it.
    if (onDisplayThread()) {
        job();
        return;
    }
    std::mutex doneLock;
    std::condition_variable doneSignal;
    bool done = false;
    post([&] {
        job();
        // Signalled with the lock held, so the caller cannot see done and destroy doneSignal
        // before notify_one() has returned.
        std::lock_guard<std::mutex> guard(doneLock);
        done = true;
        doneSignal.notify_one();
    });
    // The server may stop while the job waits; it is then dropped, and so is the wait.
    std::unique_lock<std::mutex> lock(doneLock);
    // Stopping does not signal doneSignal, so the wait wakes every 100 ms to ask available()
    // again.
    while (!done && available())
        doneSignal.wait_for(lock, std::chrono::milliseconds(100));
}

DisplayServer::LoopCounts DisplayServer::loopCounts() const
{
    LoopCounts counts;
    counts.passes = mState->loopPasses.load(std::memory_order_relaxed);
    counts.lapsedWaits = mState->lapsedWaits.load(std::memory_order_relaxed);
    return counts;
}

void DisplayServer::requestRedraw()
{
    // Set before the wake-up so the loop finds it. Being a flag and not a job, repeated requests
    // do not lengthen the queue.
    mState->redraw = true;
    mState->wake();
}

void DisplayServer::holdWidgetDrawing(bool held)
{
    // A plain flag, not a count: holds do not nest, and the first release ends them all.
    mState->widgetDrawingHeld = held;
    if (!held)
        requestRedraw();
}

uint32 DisplayServer::createWindow(BWindow* owner, BRect frame, const char* title, window_look look,
                                   window_feel feel, uint32 flags)
{
    uint32 id = 0;
    std::string name = title ? title : "";
    call([&] {
        // Where the back end gives a window more pixels than its size (Wayland's scaled
        // outputs), its GL drawable has them all; the drawing follows the drawable's size.
        Uint32 sdlFlags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
        bool fixedSize = (flags & B_NOT_RESIZABLE) != 0 ||
                         ((flags & B_NOT_H_RESIZABLE) != 0 && (flags & B_NOT_V_RESIZABLE) != 0);
        if (!fixedSize)
            sdlFlags |= SDL_WINDOW_RESIZABLE;
        if (look == B_NO_BORDER_WINDOW_LOOK)
            sdlFlags |= SDL_WINDOW_BORDERLESS;
        if (feel == B_MODAL_APP_WINDOW_FEEL || feel == B_MODAL_ALL_WINDOW_FEEL ||
            feel == B_FLOATING_ALL_WINDOW_FEEL || feel == B_FLOATING_APP_WINDOW_FEEL)
            sdlFlags |= SDL_WINDOW_ALWAYS_ON_TOP;
        int width = frame.IntegerWidth() + 1;
        int height = frame.IntegerHeight() + 1;
        SDL_Window* sdl = SDL_CreateWindow(name.c_str(), static_cast<int>(frame.left),
                                           static_cast<int>(frame.top), width < 1 ? 1 : width,
                                           height < 1 ? 1 : height, sdlFlags);
        if (sdl == nullptr)
            return;
        id = SDL_GetWindowID(sdl);
        NativeWindow& native = mState->windows[id];
        native.id = id;
        native.sdl = sdl;
        native.owner = owner;
        native.flags = flags;
        native.unitWidth = width < 1 ? 1 : width;
        native.unitHeight = height < 1 ? 1 : height;
        int drawableWidth = 0;
        int drawableHeight = 0;
        SDL_GL_GetDrawableSize(sdl, &drawableWidth, &drawableHeight);
        DisplayBridge::setDrawable(owner, drawableWidth, drawableHeight);
        applyWindowIcon(sdl);
    });
    return id;
}

void DisplayServer::destroyWindow(uint32 id)
{
    call([&] {
        NativeWindow* native = mState->window(id);
        if (native == nullptr)
            return;
        // A key still waiting for its text must not be sent later to a window that is gone.
        if (mState->pendingKey.active && mState->pendingKey.windowId == id)
            mState->pendingKey.active = false;
        // Drawing state goes first, while the SDL window still exists. The erase comes last
        // because native points into the map, and it discards messages left in the outbox.
        mState->releaseWidgetDrawing(*native);
        mState->closeWindow(native->sdl);
        mState->windows.erase(id);
        if (mState->activeId == id)
            mState->activeId = 0;
    });
}

void DisplayServer::showWindow(uint32 id, bool shown)
{
    post([=] {
        NativeWindow* native = mState->window(id);
        if (native == nullptr || native->shown == shown)
            return;
        native->shown = shown;
        if (shown) {
            // Only now are a window's views all there, and with them whether GL draws it.
            mState->applyScale(*native);
            SDL_ShowWindow(native->sdl);
            if ((native->flags & B_AVOID_FOCUS) == 0) {
                SDL_RaiseWindow(native->sdl);
                SDL_SetWindowInputFocus(native->sdl);
            }
            mState->redraw = true;
        } else {
            SDL_HideWindow(native->sdl);
        }
    });
}

void DisplayServer::activateWindow(uint32 id)
{
    post([=] {
        NativeWindow* native = mState->window(id);
        if (native == nullptr || !native->shown)
            return;
        SDL_RaiseWindow(native->sdl);
        SDL_SetWindowInputFocus(native->sdl);
    });
}

void DisplayServer::moveWindow(uint32 id, int x, int y)
{
    // The id is looked up when the job runs, so a window destroyed in the meantime is simply
    // skipped.
    post([=] {
        if (NativeWindow* native = mState->window(id))
            SDL_SetWindowPosition(native->sdl, x, y);
    });
}

void DisplayServer::resizeWindow(uint32 id, int width, int height)
{
    post([=] {
        NativeWindow* native = mState->window(id);
        if (native == nullptr)
            return;
        native->unitWidth = width < 1 ? 1 : width;
        native->unitHeight = height < 1 ? 1 : height;
        SDL_SetWindowSize(native->sdl, scaledLength(native->unitWidth, native->scale),
                          scaledLength(native->unitHeight, native->scale));
    });
}

void DisplayServer::setSizeLimits(uint32 id, int minWidth, int maxWidth, int minHeight,
                                  int maxHeight)
{
    post([=] {
        NativeWindow* native = mState->window(id);
        if (native == nullptr)
            return;
        native->limited = true;
        native->minWidth = minWidth < 1 ? 1 : minWidth;
        native->maxWidth = maxWidth < 1 ? 1 : maxWidth;
        native->minHeight = minHeight < 1 ? 1 : minHeight;
        native->maxHeight = maxHeight < 1 ? 1 : maxHeight;
        mState->applySizeLimits(*native);
    });
}

void DisplayServer::State::applySizeLimits(NativeWindow& native)
{
    if (!native.limited)
        return;
    SDL_SetWindowMinimumSize(native.sdl, scaledLength(native.minWidth, native.scale),
                             scaledLength(native.minHeight, native.scale));
    SDL_SetWindowMaximumSize(native.sdl, scaledLength(native.maxWidth, native.scale),
                             scaledLength(native.maxHeight, native.scale));
}

void DisplayServer::State::applyScale(NativeWindow& native)
{
    bool drawnByGL = false;
    {
        WidgetGuard guard(widget_lock());
        drawnByGL = DisplayBridge::hasGLView(native.owner);
    }
    const float wanted = drawnByGL ? 1.0f : interface_scale();
    if (wanted == native.scale)
        return;
    native.scale = wanted;
    // The limits first: SDL holds a new size within the old ones. The owner hears of the
    // size in the event that SDL queues for it, in the same units as before.
    applySizeLimits(native);
    SDL_SetWindowSize(native.sdl, scaledLength(native.unitWidth, wanted),
                      scaledLength(native.unitHeight, wanted));
    redraw = true;
}

void DisplayServer::State::reportFrame(NativeWindow& native)
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int drawableWidth = 0;
    int drawableHeight = 0;
    SDL_GetWindowPosition(native.sdl, &x, &y);
    SDL_GetWindowSize(native.sdl, &width, &height);
    SDL_GL_GetDrawableSize(native.sdl, &drawableWidth, &drawableHeight);
    native.unitWidth = unitLength(width, native.scale);
    native.unitHeight = unitLength(height, native.scale);
    BRect frame(x, y, x + native.unitWidth - 1, y + native.unitHeight - 1);
    DisplayBridge::setFrame(native.owner, frame, drawableWidth, drawableHeight);
}

void DisplayServer::interfaceScaleChanged()
{
    post([this] {
        for (auto& entry : mState->windows) {
            if (entry.second.shown)
                mState->applyScale(entry.second);
        }
    });
}

DesktopResolution DisplayServer::desktopResolution()
{
    DesktopResolution resolution;
    call([&] {
        float diagonal = 0;
        if (SDL_GetDisplayDPI(0, &diagonal, nullptr, nullptr) == 0 && diagonal > 0)
            resolution.screenDpi = diagonal;
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver != nullptr && SDL_strcasecmp(driver, "x11") == 0)
            resolution.xResourcesDpi = x_resources_dpi();
    });
    return resolution;
}

void DisplayServer::setTitle(uint32 id, const char* title)
{
    // Copied now, because the caller's string may be gone when the job runs.
    std::string text = title ? title : "";
    post([this, id, text] {
        if (NativeWindow* native = mState->window(id))
            SDL_SetWindowTitle(native->sdl, text.c_str());
    });
}

void DisplayServer::setFullScreen(uint32 id, bool fullScreen)
{
    post([=] {
        NativeWindow* native = mState->window(id);
        if (native == nullptr)
            return;
        if (fullScreen) {
            // Moved and sized over the screen first: where no window manager carries out
            // SDL's full-screen request, SDL still takes the window for covering the screen,
            // and now it does.
            int display = SDL_GetWindowDisplayIndex(native->sdl);
            SDL_Rect bounds;
            // A negative index means SDL could not tell the window's screen, and screen 0 is used.
            // If the bounds fail too, only the full-screen request below is made.
            if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) == 0) {
                SDL_SetWindowPosition(native->sdl, bounds.x, bounds.y);
                SDL_SetWindowSize(native->sdl, bounds.w, bounds.h);
            }
        }
        // The desktop's own mode: the window covers its screen, no video mode changes.
        SDL_SetWindowFullscreen(native->sdl, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        mState->redraw = true;
    });
}

BRect DisplayServer::screenFrame()
{
    // The answer when there is no server or SDL fails: 1024 by 768, with inclusive edges. A 1920
    // by 1080 screen at 0, 0 gives right 1919 and bottom 1079.
    BRect frame(0, 0, 1023, 767);
    call([&] {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(0, &bounds) == 0)
            frame.Set(bounds.x, bounds.y, bounds.x + bounds.w - 1, bounds.y + bounds.h - 1);
    });
    return frame;
}

float DisplayServer::refreshRate()
{
    float rate = kDefaultRefreshRate;
    call([&] {
        SDL_DisplayMode mode;
        if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
            rate = static_cast<float>(mode.refresh_rate);
    });
    return rate;
}

GLSurfaceHandle DisplayServer::createGLContext(uint32 id)
{
    GLSurfaceHandle surface;
    call([&] {
        NativeWindow* native = mState->window(id);
        if (native == nullptr)
            return;
        // The context is handed to the view's thread, so it is current nowhere.
        if (ViewSurface* made = view_surface_create(native->sdl)) {
            surface.window = native->sdl;
            surface.context = made;
        }
    });
    return surface;
}

void DisplayServer::deleteGLContext(GLSurfaceHandle surface)
{
    if (surface.context == nullptr)
        return;
    call([&] { view_surface_delete(static_cast<ViewSurface*>(surface.context)); });
}

void DisplayServer::makeCurrent(GLSurfaceHandle surface)
{
    view_surface_make_current(static_cast<ViewSurface*>(surface.context));
}

void DisplayServer::swapBuffers(GLSurfaceHandle surface)
{
    if (surface.context == nullptr)
        return;
    // The frame is rasterised first, side by side with the others' frames; the swap that
    // then walks every context's records finds its own empty and is short.
    if (gl_sharing() == GLSharing::lookups)
        glFinish();
    GLSoleGuard gl;
    view_surface_swap(static_cast<ViewSurface*>(surface.context));
}

NativeWindow* DisplayServer::State::window(uint32 id)
{
    // Uses find(), as operator[] would add an empty entry for an unknown id.
    auto found = windows.find(id);
    return found == windows.end() ? nullptr : &found->second;
}

void DisplayServer::State::runJobs()
{
    for (;;) {
        std::function<void()> job;
        {
            std::lock_guard<std::mutex> guard(jobLock);
            if (jobs.empty())
                return;
            // Moved out so the job runs without jobLock, which lets it post further jobs; those
            // run in this same call, as the loop ends only on an empty queue.
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        job();
    }
}

void DisplayServer::State::run()
{
    threadId = std::this_thread::get_id();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    bool up = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (up && !realDisplay()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        up = false;
    } else if (up) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_StartTextInput();
        installKeyCharacters();
        startGamepads();
        allowWakeUps();
    } else {
        std::fprintf(stderr, "display server: no display (%s)\n", SDL_GetError());
    }
    available = up;
    {
        std::lock_guard<std::mutex> guard(jobLock);
        startDone = true;
    }
    started.notify_all();
    if (!up)
        return;

    while (!stopping) {
        loopPasses.fetch_add(1, std::memory_order_relaxed);
        runJobs();
        flushOutboxes();
        SDL_Event event;
        bool gotEvent = nextEvent(event);
        while (gotEvent) {
            if (event.type == wakeEvent && wakeEvent != 0)
                woken();
            else
                handleEvent(event);
            // A widget frame sees one pointer position and one state of the buttons: the
            // press and the release of a click are each drawn before the input behind them
            // is taken, or a second click elsewhere would move the first before its
            // release was seen, and the first would be lost.
            if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP)
                break;
            gotEvent = SDL_PollEvent(&event);
        }
        flushPendingKey();
        reportKeyboard();
        runJobs();
        destroyClosedWindows(false);
        paintWidgetWindows();
    }
    closeEverything();
}

void DisplayServer::State::closeEverything()
{
    runJobs();
    for (auto& entry : windows) {
        releaseWidgetDrawing(entry.second);
        closeWindow(entry.second.sdl);
    }
    windows.clear();
    destroyClosedWindows(true);
    if (widgetContext != nullptr) {
        GLSoleGuard gl;
        SDL_GL_DeleteContext(widgetContext);
        widgetContext = nullptr;
    }
    release_all_keys();
    stopGamepads();
    available = false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_Quit();
    // Whoever still waits in call() is let go; the jobs themselves are dropped.
    std::lock_guard<std::mutex> jobGuard(jobLock);
    jobs.clear();
}
