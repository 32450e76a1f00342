/*
 * Tracks whether a window fills the screen and which frame it returns to. SetFullScreen saves the
 * frame, changes the flag and asks the display link for the switch, while IsFullScreen and
 * WindowedFrame may read from other threads. The flag is therefore atomic and the saved frame has
 * its own mutex.
 */
#include "platform/game/DirectWindow.h"

#include "platform/app/Message.h"
#include "platform/interface/DisplayLink.h"

static ArchivableRegistration sDirectWindowRegistration("BDirectWindow",
                                                        BDirectWindow::Instantiate);

BDirectWindow::BDirectWindow(BRect frame, const char* title, window_look look, window_feel feel,
                             uint32 flags, uint32 workspace)
    : BWindow(frame, title, look, feel, flags, workspace)
{
}

BDirectWindow::BDirectWindow(BRect frame, const char* title, window_type type, uint32 flags,
                             uint32 workspace)
    : BWindow(frame, title, type, flags, workspace)
{
}

BDirectWindow::BDirectWindow(BMessage* archive) : BWindow(archive) {}

BDirectWindow::~BDirectWindow() = default;

BArchivable* BDirectWindow::Instantiate(BMessage* archive)
{
    if (!validate_instantiation(archive, "BDirectWindow"))
        return nullptr;
    return new BDirectWindow(archive);
}

void BDirectWindow::DirectConnected(direct_buffer_info*) {}

void BDirectWindow::windowShown()
{
    direct_buffer_info info;
    info.buffer_state = B_DIRECT_START;
    info.window_bounds = Frame();
    DirectConnected(&info);
}

status_t BDirectWindow::SetFullScreen(bool enable)
{
    // Without this, a second call with enable true would overwrite the saved frame with the
    // full-screen one.
    if (enable == mFullScreen)
        return B_OK;
    if (enable) {
        // Saved before the flag is set, so a thread that sees mFullScreen true finds a frame
        // already stored.
        std::lock_guard<std::mutex> guard(mWindowedLock);
        mWindowedFrame = Frame();
    }
    mFullScreen = enable;
    display_link().setFullScreen(nativeWindowId(), enable);
    if (!enable) {
        // The frame comes back at once for whoever reads it (a document being saved), not
        // only once the screen reports it; the window is put there too, whether or not a
        // window manager restores it on its own.
        BRect windowed;
        {
            // The lock covers just the copy and is released before the window is resized and
            // moved.
            std::lock_guard<std::mutex> guard(mWindowedLock);
            windowed = mWindowedFrame;
        }
        ResizeTo(windowed.Width(), windowed.Height());
        MoveTo(windowed.left, windowed.top);
    }
    return B_OK;
}

bool BDirectWindow::IsFullScreen() const
{
    return mFullScreen;
}

BRect BDirectWindow::WindowedFrame() const
{
    // While windowed, mWindowedFrame is unset or out of date, so the live frame answers.
    if (!mFullScreen)
        return Frame();
    std::lock_guard<std::mutex> guard(mWindowedLock);
    return mWindowedFrame;
}
