/*
 * Records what the kit hands to a window or view in a log shared with the test. Dispatched
 * messages are recorded as they are, while a hook call is first made into a message with a kLog
 * code and the hook's arguments. Shared ownership lets the log outlive a window that has quit.
 */
#include "RecordingWindow.h"

#include <atomic>

RecordingWindow::RecordingWindow(BRect frame, const char* title, std::shared_ptr<MessageLog> log,
                                 uint32 flags)
    : BWindow(frame, title, B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, flags), mLog(std::move(log))
{
}

void RecordingWindow::DispatchMessage(BMessage* message, BHandler* handler)
{
    // Recorded before it is handled: finding a message in the log does not mean its effects are
    // there yet.
    mLog->record(*message);
    BWindow::DispatchMessage(message, handler);
}

void RecordingWindow::WindowActivated(bool active)
{
    BMessage notice(kLogActivated);
    notice.AddBool("active", active);
    mLog->record(notice);
}

RecordingView::RecordingView(BRect frame, const char* name, uint32 resizingMode,
                             std::shared_ptr<MessageLog> log)
    : BView(frame, name, resizingMode, B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE),
      mLog(std::move(log))
{
}

void RecordingView::KeyDown(const char* bytes, int32 numBytes)
{
    BMessage notice(kLogKeyDown);
    // The length is given, so the text does not depend on a closing zero.
    notice.AddString("bytes", std::string(bytes, static_cast<size_t>(numBytes)));
    mLog->record(notice);
}

void RecordingView::FrameResized(float width, float height)
{
    BMessage notice(kLogViewResized);
    notice.AddString("name", Name());
    notice.AddFloat("width", width);
    notice.AddFloat("height", height);
    mLog->record(notice);
}

void quitWindow(BWindow* window)
{
    if (window->Lock())
        window->Quit();
}

std::string uniqueTitle(const char* base)
{
    // Atomic, so that threads asking at once get different numbers; the first call with "Main"
    // gives "Main #1".
    static std::atomic<int> counter{0};
    return std::string(base) + " #" + std::to_string(++counter);
}
