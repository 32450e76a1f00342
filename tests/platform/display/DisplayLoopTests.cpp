// The display loop sleeps while nothing happens: a window that draws on its own thread does
// not keep it turning, and a request from another thread still wakes it at once.
#include "Eventually.h"
#include "RecordingWindow.h"
#include "XServer.h"

#include "platform/display/DisplayServer.h"
#include "platform/interface/GLView.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

DisplayServer& server()
{
    return static_cast<DisplayServer&>(display_link());
}

const uint32 kMsgFrame = 'FRAM';
const std::chrono::microseconds kFramePeriod(33333);

// A GL view that draws a frame a period, on its window's thread, as a game window does.
class PacedView : public BGLView
{
public:
    explicit PacedView(BRect frame)
        : BGLView(frame, "paced", B_FOLLOW_ALL, B_WILL_DRAW, BGL_RGB | BGL_DOUBLE | BGL_DEPTH)
    {
    }

    void MessageReceived(BMessage* message) override
    {
        if (message->what != kMsgFrame) {
            BGLView::MessageReceived(message);
            return;
        }
        if (mFrames == 0)
            mNext = std::chrono::steady_clock::now();
        LockGL();
        glClearColor(0, 0, (mFrames % 2) / 2.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        SwapBuffers();
        UnlockGL();
        mFrames++;
        mNext += kFramePeriod;
        std::this_thread::sleep_until(mNext);
        BMessage next(kMsgFrame);
        Window()->PostMessage(&next, this);
    }

    int frames() const { return mFrames; }

private:
    std::atomic<int> mFrames{0};
    std::chrono::steady_clock::time_point mNext;
};

struct PacedWindow
{
    explicit PacedWindow(BRect frame)
    {
        title = uniqueTitle("Paced");
        window = new RecordingWindow(frame, title.c_str(), log);
        view = new PacedView(window->Bounds());
        window->AddChild(view);
        window->Show();
    }
    ~PacedWindow() { quitWindow(window); }

    void start()
    {
        BMessage first(kMsgFrame);
        window->PostMessage(&first, view);
    }

    std::shared_ptr<MessageLog> log = std::make_shared<MessageLog>();
    std::string title;
    RecordingWindow* window;
    PacedView* view;
};

class DisplayLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server().available());
        ASSERT_TRUE(eventually([&] { return xserver::findWindowFrame(mPaced.title, &mFrame); }));
        mPaced.start();
        // Past the window's first events (shown, exposed, focused).
        ASSERT_TRUE(eventually([&] { return mPaced.view->frames() >= 15; }));
    }

    PacedWindow mPaced{BRect(100, 100, 299, 299)};
    BRect mFrame;
};

TEST_F(DisplayLoopTest, OneWindowDrawingOnItsOwnThread_NothingElseHappening_LoopHardlyTurns)
{
    const int kFrames = 60;
    DisplayServer::LoopCounts before = server().loopCounts();
    int framesBefore = mPaced.view->frames();

    ASSERT_TRUE(eventually([&] { return mPaced.view->frames() >= framesBefore + kFrames; }));

    uint64 passes = server().loopCounts().passes - before.passes;
    int frames = mPaced.view->frames() - framesBefore;
    // A loop that looks every few milliseconds turns several times a frame; one that waits
    // for something to do turns only for its occasional look for gamepads plugged in.
    EXPECT_LT(passes, static_cast<uint64>(frames / 2))
        << passes << " passes in " << frames << " frames";
}

TEST_F(DisplayLoopTest, LoopAsleep_RequestsFromAnotherThread_EachWakesIt)
{
    const int kRequests = 20;
    DisplayServer::LoopCounts before = server().loopCounts();

    for (int i = 0; i < kRequests; i++) {
        std::atomic<bool> ran{false};
        server().post([&] { ran = true; });
        ASSERT_TRUE(eventually([&] { return ran.load(); }));
    }

    // Each request woke the loop; none waited for a wait to run out.
    DisplayServer::LoopCounts after = server().loopCounts();
    EXPECT_GE(after.passes - before.passes, static_cast<uint64>(kRequests));
    EXPECT_LT(after.lapsedWaits - before.lapsedWaits, static_cast<uint64>(kRequests / 2));
}

} // namespace
