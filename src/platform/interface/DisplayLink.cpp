#include "platform/interface/DisplayLink.h"
#include "platform/interface/WidgetDrawing.h"

#include <atomic>

namespace {

// Windows without a screen: every request is answered and nothing is shown.
class NoScreenLink : public DisplayLink
{
public:
    bool available() const override { return false; }
    void requestRedraw() override {}
    void holdWidgetDrawing(bool) override {}
    uint32 createWindow(BWindow*, BRect, const char*, window_look, window_feel, uint32) override
    {
        return 0;
    }
    void destroyWindow(uint32) override {}
    void showWindow(uint32, bool) override {}
    void activateWindow(uint32) override {}
    void moveWindow(uint32, int, int) override {}
    void resizeWindow(uint32, int, int) override {}
    void setSizeLimits(uint32, int, int, int, int) override {}
    void setTitle(uint32, const char*) override {}
    void setFullScreen(uint32, bool) override {}
    void setWindowIcon(const uint8*, int, int) override {}
    BRect screenFrame() override { return BRect(0, 0, 1023, 767); }
    float refreshRate() override { return kDefaultRefreshRate; }
    DesktopResolution desktopResolution() override { return DesktopResolution(); }
    void interfaceScaleChanged() override {}
    GLSurfaceHandle createGLContext(uint32) override { return GLSurfaceHandle(); }
    void deleteGLContext(GLSurfaceHandle) override {}
    void makeCurrent(GLSurfaceHandle) override {}
    void swapBuffers(GLSurfaceHandle) override {}
};

NoScreenLink sNoScreen;
std::atomic<DisplayLink*> sLink{&sNoScreen};

} // namespace

DisplayLink& display_link()
{
    // Pairs with the release store in install_display_link(): a thread that sees a new link also
    // sees everything written to it before it was installed.
    return *sLink.load(std::memory_order_acquire);
}

void hold_widget_drawing(bool held)
{
    display_link().holdWidgetDrawing(held);
}

void install_display_link(DisplayLink* link)
{
    sLink.store(link != nullptr ? link : &sNoScreen, std::memory_order_release);
}
