/*
 * Lets display tests see what happens on window threads: a window and a view turn their events
 * into messages in a shared log, and the test's thread waits on that log or counts its entries.
 * One mutex guards the list, and each new entry wakes the waiters. The remaining helpers quit
 * windows, make titles and read message fields with a fallback.
 */
#include "DisplayTestSupport.h"

#include <atomic>

void MessageLog::record(const BMessage& message)
{
    std::lock_guard<std::mutex> guard(mLock);
    mMessages.push_back(message);
    mChanged.notify_all();
}

bool MessageLog::waitFor(uint32 what, BMessage* found, int count, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(mLock);
    // Runs with the lock held and counts from the start of the log each time, so messages recorded
    // before the wait count too. With count 2 and the log A, B, A, a wait for A finds the third
    // entry.
    auto seen = [&] {
        int matches = 0;
        for (const BMessage& message : mMessages) {
            if (message.what == what && ++matches == count) {
                if (found != nullptr)
                    *found = message;
                return true;
            }
        }
        return false;
    };
    return mChanged.wait_for(lock, timeout, seen);
}

int MessageLog::count(uint32 what) const
{
    std::lock_guard<std::mutex> guard(mLock);
    int matches = 0;
    for (const BMessage& message : mMessages)
        matches += message.what == what ? 1 : 0;
    return matches;
}

RecordingWindow::RecordingWindow(BRect frame, const char* title, std::shared_ptr<MessageLog> log,
                                 uint32 flags)
    : BWindow(frame, title, B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, flags), mLog(std::move(log))
{
}

void RecordingWindow::DispatchMessage(BMessage* message, BHandler* handler)
{
    // Recorded before it is handled, so a test woken by this entry cannot assume that the window
    // has already acted on it.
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
    // The length is passed on because numBytes, not a closing zero, says where the bytes end.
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
    // Quit() needs the lock. If the window can no longer be locked, nothing is done.
    if (window->Lock())
        window->Quit();
}

std::string uniqueTitle(const char* base)
{
    // Shared by all callers, so two alerts with the same base text still differ, as in "Alert #1"
    // and "Alert #2", and a search by title finds the right one.
    static std::atomic<int> counter{0};
    return std::string(base) + " #" + std::to_string(++counter);
}

std::string stringField(const BMessage& message, const char* name, const char* fallback)
{
    const char* value = nullptr;
    return message.FindString(name, &value) == B_OK && value != nullptr ? value : fallback;
}

float floatField(const BMessage& message, const char* name, float fallback)
{
    // The status of the find is not checked: value starts as the fallback and comes back as such
    // if the find leaves it alone. The two readers below work the same way.
    float value = fallback;
    message.FindFloat(name, &value);
    return value;
}

int32 int32Field(const BMessage& message, const char* name, int32 fallback)
{
    int32 value = fallback;
    message.FindInt32(name, &value);
    return value;
}

bool boolField(const BMessage& message, const char* name, bool fallback)
{
    bool value = fallback;
    message.FindBool(name, &value);
    return value;
}
