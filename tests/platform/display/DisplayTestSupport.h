#pragma once

// Windows and views that record what reaches them, for tests that drive the display from
// outside and wait for the result.

#include "Eventually.h"

#include "platform/app/Message.h"
#include "platform/interface/View.h"
#include "platform/interface/Window.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Messages seen, in order; shared between a window's thread and the test.
class MessageLog
{
public:
    void record(const BMessage& message);
    // Waits for the count-th message (from 1) with that code; a copy of it, or false.
    bool waitFor(uint32 what, BMessage* found = nullptr, int count = 1,
                 std::chrono::milliseconds timeout = std::chrono::milliseconds(20000));
    int count(uint32 what) const;

private:
    mutable std::mutex mLock;
    std::condition_variable mChanged;
    std::vector<BMessage> mMessages;
};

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

// A field's value, or the fallback when the message lacks it.
std::string stringField(const BMessage& message, const char* name, const char* fallback = "");
float floatField(const BMessage& message, const char* name, float fallback = -1);
int32 int32Field(const BMessage& message, const char* name, int32 fallback = -1);
bool boolField(const BMessage& message, const char* name, bool fallback = false);
