#pragma once

// Windows and views that record what reaches them, for tests that drive the display server
// from outside and wait for the result.

#include "MessageLog.h"

#include "platform/app/Message.h"
#include "platform/interface/View.h"
#include "platform/interface/Window.h"

#include <memory>
#include <string>

// Log codes of hooks, recorded by the windows and views below.
const uint32 kLogActivated = 'LACT';   // "active": bool
const uint32 kLogViewResized = 'LVRS'; // "name", "width", "height"
const uint32 kLogKeyDown = 'LKEY';     // "bytes": what KeyDown got

// A window that records every message it dispatches, and its activation.
class RecordingWindow : public BWindow
{
public:
    RecordingWindow(BRect frame, const char* title, std::shared_ptr<MessageLog> log,
                    uint32 flags = 0);
    void DispatchMessage(BMessage* message, BHandler* handler) override;
    void WindowActivated(bool active) override;

private:
    std::shared_ptr<MessageLog> mLog;
};

// A view that records its key downs and resizes.
class RecordingView : public BView
{
public:
    RecordingView(BRect frame, const char* name, uint32 resizingMode,
                  std::shared_ptr<MessageLog> log);
    void KeyDown(const char* bytes, int32 numBytes) override;
    void FrameResized(float width, float height) override;

private:
    std::shared_ptr<MessageLog> mLog;
};

// Quits a window from the test's thread, as the kit asks: with its lock held.
void quitWindow(BWindow* window);

// A title unique within the test program, so that the X server can find the window by it.
std::string uniqueTitle(const char* base);
