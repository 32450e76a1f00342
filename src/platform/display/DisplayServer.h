#pragma once

// The display server: the one thread that owns SDL video. Windows are created, moved,
// titled, shown and destroyed on it at the request of any thread; it pumps SDL's events and
// turns them into messages to the window loopers, keeps the held keys for get_key_info, and
// draws every widget window with Dear ImGui. It never takes a window's lock.

#include "platform/InterfaceDefs.h"
#include "platform/Rect.h"

#include <functional>

class BWindow;

// What a GL view needs to draw on its own thread: the SDL window and its GL context.
struct GLSurfaceHandle
{
    void* window = nullptr;  // SDL_Window*
    void* context = nullptr; // SDL_GLContext
};

class DisplayServer
{
public:
    // The server, started on first use. Stopped when the program ends.
    static DisplayServer& instance();
    // Whether SDL video came up (false without a display).
    bool available() const;
    bool onDisplayThread() const;

    // Runs job on the display thread; call waits for it to finish (and runs it at once on
    // the display thread itself), post does not wait.
    void call(const std::function<void()>& job);
    void post(std::function<void()> job);
    // Asks for the widget windows to be drawn again soon. Safe from any thread.
    void requestRedraw();
    // The same, without starting the server when it is not running yet.
    static void redrawIfRunning();

    // Window requests, from any thread, carried out in the order asked. createWindow and
    // destroyWindow wait for the display thread; the others do not.
    uint32 createWindow(BWindow* owner, BRect frame, const char* title, window_look look,
                        window_feel feel, uint32 flags);
    void destroyWindow(uint32 id);
    void showWindow(uint32 id, bool shown);
    void activateWindow(uint32 id);
    void moveWindow(uint32 id, int x, int y);
    void resizeWindow(uint32 id, int width, int height);
    void setSizeLimits(uint32 id, int minWidth, int maxWidth, int minHeight, int maxHeight);
    void setTitle(uint32 id, const char* title);
    // The icon of every window, open or opened later: width x height RGBA pixels, copied.
    void setWindowIcon(const uint8* rgba, int width, int height);
    // The main screen in screen coordinates (edges inclusive).
    BRect screenFrame();

    // A GL context for the window, made on the display thread and current nowhere; the
    // caller makes it current on its own thread. Empty on failure.
    GLSurfaceHandle createGLContext(uint32 id);
    void deleteGLContext(GLSurfaceHandle surface);

    // Stops the thread and closes SDL; later requests do nothing.
    void shutdown();

    DisplayServer(const DisplayServer&) = delete;
    DisplayServer& operator=(const DisplayServer&) = delete;
    ~DisplayServer();

    struct State;

private:
    DisplayServer();
    State* mState;
};
