#pragma once

// A window whose views may draw straight to the screen. Here every GL view draws into its
// window's own surface, so the window only announces that once, when first shown, with
// DirectConnected on its own thread.

#include "platform/interface/Window.h"

#include <atomic>
#include <mutex>

enum direct_buffer_state : uint32
{
    B_DIRECT_MODE_MASK = 15,
    B_DIRECT_START = 0,
    B_DIRECT_STOP = 1,
    B_DIRECT_MODIFY = 2,
};

struct direct_buffer_info
{
    uint32 buffer_state = B_DIRECT_START;
    uint32 driver_state = 0;
    void* bits = nullptr;
    int32 bytes_per_row = 0;
    uint32 bits_per_pixel = 32;
    BRect window_bounds;
};

class BDirectWindow : public BWindow
{
public:
    BDirectWindow(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags,
                  uint32 workspace = B_CURRENT_WORKSPACE);
    BDirectWindow(BRect frame, const char* title, window_type type, uint32 flags,
                  uint32 workspace = B_CURRENT_WORKSPACE);
    explicit BDirectWindow(BMessage* archive);
    ~BDirectWindow() override;

    static BArchivable* Instantiate(BMessage* archive);
    // Called on the window's thread; the base does nothing.
    virtual void DirectConnected(direct_buffer_info* info);
    static bool SupportsWindowMode() { return true; }

    // Spreads the window over the whole screen it is on (the desktop's own mode, so no
    // video mode changes), or gives it back the frame it had before; the views hear of
    // the new size as of any resize. Call on the window's thread.
    status_t SetFullScreen(bool enable);
    // Safe from any thread.
    bool IsFullScreen() const;
    // The frame the window has outside full screen: Frame() while windowed, the frame it
    // left behind while full screen. Safe from any thread.
    BRect WindowedFrame() const;

protected:
    void windowShown() override;

private:
    std::atomic<bool> mFullScreen{false};
    mutable std::mutex mWindowedLock;
    BRect mWindowedFrame; // while full screen
};
