#pragma once

// A window whose views may draw straight to the screen. Here every GL view draws into its
// window's own surface, so the window only announces that once, when first shown, with
// DirectConnected on its own thread.

#include "platform/interface/Window.h"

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

protected:
    void windowShown() override;
};
