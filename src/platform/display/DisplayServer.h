#pragma once

// The display server: the one thread that owns SDL video. Windows are created, moved,
// titled, shown and destroyed on it at the request of any thread; it pumps SDL's events and
// turns them into messages to the window loopers, keeps the held keys for get_key_info and
// the gamepad for get_gamepad_state, and draws every widget window with Dear ImGui. It never
// takes a window's lock.

#include "platform/interface/DisplayLink.h"

#include <functional>

class DisplayServer : public DisplayLink
{
public:
    // Starts the server and installs it as the interface kit's display link; later starts
    // do nothing. It is stopped by stop() or when the program ends, for good. B_OK when SDL
    // video came up on a display, or on the driver SDL_VIDEODRIVER names; B_ERROR without
    // (windows then stay headless).
    static status_t start();
    // Puts the link without a screen back and stops the server.
    static void stop();

    // Whether SDL video came up (false without a display).
    bool available() const override;
    bool onDisplayThread() const;

    // Runs job on the display thread; call waits for it to finish (and runs it at once on
    // the display thread itself), post does not wait.
    void call(const std::function<void()>& job);
    void post(std::function<void()> job);
    // Asks for the widget windows to be drawn again soon. Safe from any thread.
    void requestRedraw() override;
    // While held, no widget window is drawn; letting go draws them. Safe from any thread.
    void holdWidgetDrawing(bool held) override;

    // Window requests, from any thread, carried out in the order asked. createWindow and
    // destroyWindow wait for the display thread; the others do not.
    uint32 createWindow(BWindow* owner, BRect frame, const char* title, window_look look,
                        window_feel feel, uint32 flags) override;
    void destroyWindow(uint32 id) override;
    void showWindow(uint32 id, bool shown) override;
    void activateWindow(uint32 id) override;
    void moveWindow(uint32 id, int x, int y) override;
    void resizeWindow(uint32 id, int width, int height) override;
    void setSizeLimits(uint32 id, int minWidth, int maxWidth, int minHeight,
                       int maxHeight) override;
    void setTitle(uint32 id, const char* title) override;
    void setFullScreen(uint32 id, bool fullScreen) override;
    // The icon of every window, open or opened later: width x height RGBA pixels, copied.
    void setWindowIcon(const uint8* rgba, int width, int height) override;
    // The main screen in screen coordinates (edges inclusive).
    BRect screenFrame() override;
    // SDL's display mode of the main screen; 60 when it gives no rate.
    float refreshRate() override;
    // Xft.dpi of the X resources (under X), and SDL's diagonal DPI of the main screen.
    DesktopResolution desktopResolution() override;
    // Widget windows are drawn at interface_scale() (InterfaceScale.h); game windows at 1.
    void interfaceScaleChanged() override;

    // A GL context for the window, made on the display thread and current nowhere; the
    // caller makes it current on its own thread. Empty on failure.
    GLSurfaceHandle createGLContext(uint32 id) override;
    void deleteGLContext(GLSurfaceHandle surface) override;
    // On the view's thread, the one SDL call that is not the display thread's.
    void makeCurrent(GLSurfaceHandle surface) override;
    void swapBuffers(GLSurfaceHandle surface) override;

    // Stops the thread and closes SDL; later requests do nothing.
    void shutdown();

    // How often the loop has turned since it started, and how many of its waits ran out with
    // nothing to do: what the tests look at to see that it sleeps while nothing happens.
    struct LoopCounts
    {
        uint64 passes = 0;
        uint64 lapsedWaits = 0;
    };
    LoopCounts loopCounts() const;

    DisplayServer(const DisplayServer&) = delete;
    DisplayServer& operator=(const DisplayServer&) = delete;
    ~DisplayServer();

    struct State;

private:
    DisplayServer();
    State* mState;
};
