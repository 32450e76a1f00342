#pragma once

// A GL view that draws frame after frame on its window's thread with no frame cap, as a game
// view would without its pacing: a busy arena through the game view's own drawing (the
// rocks' display lists compiled on its first frame), a texture uploaded and drawn over it, a
// line of bitmap text, the heads-up display with the frame rate, then the swap. The uploads
// and the bitmaps map textures, so they take a sole turn (GLLock.h), as such calls must.

#include "display/zuffView.h"
#include "platform/interface/GLView.h"
#include "platform/interface/Window.h"

#include <atomic>
#include <string>

class ringMaster;

class BusyArenaView : public BGLView
{
public:
    // Every frame drawn also counts in total, when given. Without the stamp, the frame is
    // what a game view draws: the arena and the heads-up display.
    BusyArenaView(BRect frame, std::atomic<long>* total = nullptr, bool stamp = true);
    ~BusyArenaView() override;

    void AttachedToWindow() override;
    void DetachedFromWindow() override;
    void MessageReceived(BMessage* message) override;

    // Frames drawn and swapped so far.
    long frames() const { return mFrames.load(); }

private:
    void drawOneFrame();
    void drawStamp();

    ringMaster* mArena = nullptr;
    zuffView mPainter;
    unsigned int mTexture = 0;
    int mWidth;
    int mHeight;
    std::atomic<long> mFrames{0};
    std::atomic<long>* mTotal;
    bool mStamp;
};

// A shown window of its own with a busy view filling it, drawing from the start. Closed with
// quitWindow (RecordingWindow.h) or by locking it and calling Quit.
struct BusyWindow
{
    BusyWindow(BRect frame, const std::string& title, std::atomic<long>* total = nullptr,
               bool stamp = true);

    BWindow* window;
    BusyArenaView* view;
};
