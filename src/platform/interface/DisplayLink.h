#pragma once

// The interface kit's door to the back end that puts windows on a screen. The kit asks for
// native windows, GL contexts and redraws through the installed link; the back end installs
// itself when the program starts it, and until then (or without a display) a link without
// a screen answers every request: windows then live as loopers with no native window.

#include "platform/interface/InterfaceDefs.h"
#include "platform/support/Rect.h"

class BWindow;

// What a GL view needs to draw on its own thread: the native window and its GL context.
struct GLSurfaceHandle
{
    void* window = nullptr;  // the back end's window
    void* context = nullptr; // the back end's GL context
};

// What the desktop says of its resolution, in dots per inch; 0 for what it does not say.
struct DesktopResolution
{
    float xResourcesDpi = 0; // Xft.dpi of the X server's resources
    float screenDpi = 0;     // the main screen's, as the back end measures it
};

class DisplayLink
{
public:
    virtual ~DisplayLink() = default;

    // Whether windows reach a screen.
    virtual bool available() const = 0;
    // Asks for the widget windows to be drawn again soon. Safe from any thread.
    virtual void requestRedraw() = 0;
    // While held, no widget window is drawn; letting go draws them (see WidgetDrawing.h).
    virtual void holdWidgetDrawing(bool held) = 0;

    // Window requests, from any thread, carried out in the order asked. createWindow
    // answers 0 when there is no screen; createWindow and destroyWindow wait for the back
    // end, the others do not.
    virtual uint32 createWindow(BWindow* owner, BRect frame, const char* title, window_look look,
                                window_feel feel, uint32 flags) = 0;
    virtual void destroyWindow(uint32 id) = 0;
    virtual void showWindow(uint32 id, bool shown) = 0;
    virtual void activateWindow(uint32 id) = 0;
    virtual void moveWindow(uint32 id, int x, int y) = 0;
    virtual void resizeWindow(uint32 id, int width, int height) = 0;
    virtual void setSizeLimits(uint32 id, int minWidth, int maxWidth, int minHeight,
                               int maxHeight) = 0;
    virtual void setTitle(uint32 id, const char* title) = 0;
    // Puts the window over the whole screen it is on, or back to the frame it had before.
    virtual void setFullScreen(uint32 id, bool fullScreen) = 0;
    // The icon of every window, open or opened later: width x height RGBA pixels, copied.
    virtual void setWindowIcon(const uint8* rgba, int width, int height) = 0;
    // The main screen in screen coordinates (edges inclusive).
    virtual BRect screenFrame() = 0;
    // The main screen's refresh rate, in frames a second; kDefaultRefreshRate when the
    // screen does not say.
    virtual float refreshRate() = 0;
    static constexpr float kDefaultRefreshRate = 60;
    virtual DesktopResolution desktopResolution() = 0;
    // interface_scale() has changed (InterfaceScale.h): every widget window on the screen
    // follows it now, the hidden ones when next shown.
    virtual void interfaceScaleChanged() = 0;

    // A GL context for the window, current nowhere; empty on failure.
    virtual GLSurfaceHandle createGLContext(uint32 id) = 0;
    virtual void deleteGLContext(GLSurfaceHandle surface) = 0;
    // On the drawing thread: makes the surface's context current there (an empty surface
    // makes none current), and shows what was drawn.
    virtual void makeCurrent(GLSurfaceHandle surface) = 0;
    virtual void swapBuffers(GLSurfaceHandle surface) = 0;
};

// The installed link; never null. Safe from any thread.
DisplayLink& display_link();
// Installs link (null: the link without a screen). The link is never deleted by the kit,
// and must outlive every window that may still ask it for something.
void install_display_link(DisplayLink* link);
