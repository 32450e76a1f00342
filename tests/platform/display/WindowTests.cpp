/*
 * Compares what the program's window objects say with what the X server shows. Windows are looked
 * up on screen by title, so a test that needs to find one gives it a unique title, and it polls
 * because the screen follows a request only after a while. Properties of a shown window are
 * changed under its lock. The last two tests check that the display keeps working while one
 * window's thread is stuck with a full queue, and while windows close as other threads keep making
 * requests.
 */
#include "Eventually.h"
#include "MessageFields.h"
#include "RecordingWindow.h"
#include "XServer.h"

#include "platform/app/AppDefs.h"
#include "platform/interface/Button.h"
#include "platform/interface/View.h"
#include "platform/interface/Window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <thread>
#include <vector>

namespace {

struct FrameCase
{
    BRect frame;
};

void PrintTo(const FrameCase& frame, std::ostream* out)
{
    *out << frame.frame.left << "," << frame.frame.top << "," << frame.frame.right << ","
         << frame.frame.bottom;
}

class WindowFrameTest : public ::testing::TestWithParam<FrameCase>
{
};

TEST_P(WindowFrameTest, ShownWindow_OnScreen_HasTheFrameAskedFor)
{
    // Rectangles count their last pixel in: (200, 50, 550, 400) is 351 pixels wide while Width()
    // gives 350, so its bounds are (0, 0, 350, 350).
    BRect asked = GetParam().frame;
    std::string title = uniqueTitle("Frame");
    auto log = std::make_shared<MessageLog>();
    RecordingWindow* window = new RecordingWindow(asked, title.c_str(), log);
    ASSERT_EQ(B_OK, window->InitCheck());
    window->Show();

    BRect onScreen;
    ASSERT_TRUE(eventually([&] { return xserver::findWindowFrame(title, &onScreen); }));
    EXPECT_EQ(asked, onScreen);
    EXPECT_EQ(asked, window->Frame());
    EXPECT_EQ(BRect(0, 0, asked.Width(), asked.Height()), window->Bounds());
    quitWindow(window);
}

INSTANTIATE_TEST_SUITE_P(Frames, WindowFrameTest,
                         ::testing::Values(FrameCase{BRect(200, 50, 550, 400)},
                                           FrameCase{BRect(14, 149, 150, 439)},
                                           FrameCase{BRect(27, 157, 550, 371)}));

TEST(WindowTest, SetTitle_OnShownWindow_ChangesTheTitleOnScreen)
{
    std::string before = uniqueTitle("Before");
    std::string after = uniqueTitle("After");
    auto log = std::make_shared<MessageLog>();
    RecordingWindow* window = new RecordingWindow(BRect(10, 10, 109, 109), before.c_str(), log);
    window->Show();
    BRect frame;
    // The old title must be on screen first, so that the new one found later comes from changing a
    // shown window.
    ASSERT_TRUE(eventually([&] { return xserver::findWindowFrame(before, &frame); }));

    ASSERT_TRUE(window->Lock());
    window->SetTitle(after.c_str());
    EXPECT_STREQ(after.c_str(), window->Title());
    window->Unlock();

    EXPECT_TRUE(eventually([&] { return xserver::findWindowFrame(after, &frame); }));
    quitWindow(window);
}

TEST(WindowTest, MoveToRequest_PostedToWindow_MovesItsTopLeftCorner)
{
    std::string title = uniqueTitle("Move");
    auto log = std::make_shared<MessageLog>();
    RecordingWindow* window = new RecordingWindow(BRect(14, 149, 150, 439), title.c_str(), log);
    window->Show();
    BRect frame;
    ASSERT_TRUE(eventually([&] { return xserver::findWindowFrame(title, &frame); }));

    BMessage move(B_WINDOW_MOVE_TO);
    // The point is the new top-left corner and the size stays: the window is 136 by 290, so (300,
    // 200) puts the bottom right at (436, 490).
    move.AddPoint("data", BPoint(300, 200));
    window->PostMessage(&move);

    EXPECT_TRUE(eventually([&] {
        return xserver::findWindowFrame(title, &frame) && frame == BRect(300, 200, 436, 490);
    })) << frame.left
        << "," << frame.top;
    EXPECT_TRUE(eventually([&] { return window->Frame() == BRect(300, 200, 436, 490); }));
    quitWindow(window);
}

TEST(WindowTest, CloseBox_Clicked_PostsQuitRequestedAndQuitsWhenAgreed)
{
    std::string title = uniqueTitle("Close");
    auto log = std::make_shared<MessageLog>();
    RecordingWindow* window = new RecordingWindow(BRect(40, 40, 239, 239), title.c_str(), log);
    window->Show();
    BRect frame;
    ASSERT_TRUE(eventually([&] { return xserver::findWindowFrame(title, &frame); }));

    // From here on the window may delete itself, so its pointer is not used again and quitWindow
    // is not called. The log is shared and outlives the window.
    ASSERT_TRUE(xserver::clickCloseBox(title));

    EXPECT_TRUE(log->waitFor(B_QUIT_REQUESTED));
    // The base window agrees, so it goes away.
    EXPECT_TRUE(eventually([&] { return !xserver::findWindowFrame(title, &frame); }));
    EXPECT_EQ(1, log->count(B_QUIT_REQUESTED));
}

TEST(WindowTest, UserResize_OfShownWindow_ResizesTheViewsThatFollowItsEdges)
{
    std::string title = uniqueTitle("Resize");
    auto log = std::make_shared<MessageLog>();
    RecordingWindow* window = new RecordingWindow(BRect(60, 60, 260, 210), title.c_str(), log);
    window->AddChild(new RecordingView(window->Bounds(), "all", B_FOLLOW_ALL, log));
    window->AddChild(
        new RecordingView(BRect(5, 5, 50, 50), "fixed", B_FOLLOW_LEFT | B_FOLLOW_TOP, log));
    window->Show();
    BRect frame;
    ASSERT_TRUE(eventually([&] { return xserver::findWindowFrame(title, &frame); }));

    // As the user would, from outside the program.
    ASSERT_TRUE(xserver::xdotool("search --name '^" + title + "$' windowsize %@ 301 251"));

    // The new size of 301 by 251 pixels is a width of 300 and a height of 250, since the last
    // pixel counts in. Both views write to this log, but only the one that follows all edges
    // changes size.
    BMessage resized;
    ASSERT_TRUE(log->waitFor(kLogViewResized, &resized));
    EXPECT_STREQ("all", stringField(resized, "name").c_str());
    EXPECT_EQ(300, floatField(resized, "width"));
    EXPECT_EQ(250, floatField(resized, "height"));
    EXPECT_TRUE(eventually([&] { return window->Frame() == BRect(60, 60, 360, 310); }));
    ASSERT_TRUE(window->Lock());
    EXPECT_EQ(BRect(5, 5, 50, 50), window->FindView("fixed")->Frame());
    EXPECT_EQ(BRect(0, 0, 300, 250), window->FindView("all")->Bounds());
    window->Unlock();
    EXPECT_EQ(1, log->count(kLogViewResized));
    quitWindow(window);
}

TEST(WindowTest, Activate_AnotherWindow_DeactivatesTheFirst)
{
    auto firstLog = std::make_shared<MessageLog>();
    auto secondLog = std::make_shared<MessageLog>();
    std::string firstTitle = uniqueTitle("First");
    std::string secondTitle = uniqueTitle("Second");
    RecordingWindow* first =
        new RecordingWindow(BRect(10, 10, 209, 209), firstTitle.c_str(), firstLog);
    RecordingWindow* second =
        new RecordingWindow(BRect(300, 10, 499, 209), secondTitle.c_str(), secondLog);
    first->Show();
    second->Show();
    first->Activate();
    ASSERT_TRUE(eventually([&] { return first->IsActive(); }));

    second->Activate();

    EXPECT_TRUE(eventually([&] { return second->IsActive() && !first->IsActive(); }));
    BMessage notice;
    EXPECT_TRUE(secondLog->waitFor(kLogActivated, &notice));
    EXPECT_TRUE(boolField(notice, "active"));
    quitWindow(first);
    quitWindow(second);
}

TEST(WindowTest, HideAndShow_Nested_WindowOnScreenOnlyWhenShownAsOftenAsHidden)
{
    std::string title = uniqueTitle("Hide");
    auto log = std::make_shared<MessageLog>();
    RecordingWindow* window = new RecordingWindow(BRect(10, 300, 109, 399), title.c_str(), log);
    // Hides and shows are counted, and a new window starts with one hide. The count goes from 1 to
    // 0 after Show, to 2 after two hides, to 1 after the next Show and to 0 after the last; only
    // at 0 is the window on screen.
    EXPECT_TRUE(window->IsHidden());
    window->Show();
    BRect frame;
    ASSERT_TRUE(eventually([&] { return xserver::findWindowFrame(title, &frame); }));

    window->Hide();
    window->Hide();
    window->Show();
    EXPECT_TRUE(window->IsHidden());
    EXPECT_TRUE(eventually([&] { return !xserver::findWindowFrame(title, &frame); }));
    window->Show();
    EXPECT_FALSE(window->IsHidden());
    EXPECT_TRUE(eventually([&] { return xserver::findWindowFrame(title, &frame); }));
    quitWindow(window);
}

} // namespace

namespace {

const uint32 kMsgHold = 'HOLD';
const uint32 kMsgFill = 'FILL';

// A window whose thread can be kept busy, as a window is while it waits in an alert or in
// its frame pacing.
class BusyWindow : public RecordingWindow
{
public:
    using RecordingWindow::RecordingWindow;

    void release()
    {
        // The flag is set under the lock so that the waiting thread cannot miss it. It stays set,
        // so a later hold message would return at once.
        std::lock_guard<std::mutex> guard(mLock);
        mReleased = true;
        mRelease.notify_all();
    }

    void MessageReceived(BMessage* message) override
    {
        if (message->what == kMsgHold) {
            std::unique_lock<std::mutex> lock(mLock);
            // This blocks the window's own thread, so nothing else in its queue is handled until
            // release is called. The predicate covers spurious wake-ups and a release that came
            // first.
            mRelease.wait(lock, [&] { return mReleased; });
            return;
        }
        RecordingWindow::MessageReceived(message);
    }

private:
    std::mutex mLock;
    std::condition_variable mRelease;
    bool mReleased = false;
};

TEST(WindowTest, WindowWithFullQueue_TypedInto_DisplayGoesOnAndTheKeyArrivesLater)
{
    auto busyLog = std::make_shared<MessageLog>();
    std::string busyTitle = uniqueTitle("Busy");
    BusyWindow* busy = new BusyWindow(BRect(10, 500, 209, 599), busyTitle.c_str(), busyLog);
    busy->AddChild(new RecordingView(busy->Bounds(), "keys", B_FOLLOW_ALL, busyLog));
    busy->ChildAt(0)->MakeFocus();
    auto otherLog = std::make_shared<MessageLog>();
    std::string otherTitle = uniqueTitle("Free");
    RecordingWindow* other =
        new RecordingWindow(BRect(600, 500, 799, 599), otherTitle.c_str(), otherLog);
    other->AddChild(new BButton(BRect(10, 10, 109, 39), "go", "Go", new BMessage('GOGO')));
    other->Show();
    busy->Show();
    busy->Activate();
    ASSERT_TRUE(eventually([&] { return busy->IsActive(); }));
    BRect frame;
    ASSERT_TRUE(eventually([&] { return xserver::findWindowFrame(otherTitle, &frame); }));

    busy->PostMessage(kMsgHold);
    // An empty queue means the thread has taken the hold message. Only then do the messages posted
    // next fill the queue exactly, with none taken out meanwhile.
    ASSERT_TRUE(eventually([&] { return busy->CountQueuedMessages() == 0; }));
    for (int32 i = 0; i < busy->QueueCapacity(); i++)
        busy->PostMessage(kMsgFill);
    // The key goes to the active window, whose queue is full. If the display thread waited for
    // room there, the click after it would not get through, as release is called only later. The
    // click at (650, 525) is (50, 25) in the other window, inside its button.
    ASSERT_TRUE(xserver::xdotool("key j"));
    ASSERT_TRUE(xserver::xdotool("mousemove 650 525 click 1"));

    EXPECT_TRUE(otherLog->waitFor('GOGO'));
    busy->release();
    BMessage keyDown;
    ASSERT_TRUE(busyLog->waitFor(B_KEY_DOWN, &keyDown));
    EXPECT_EQ("j", stringField(keyDown, "bytes"));
    // All the fill messages arrive as well, so the key did not push any of them out.
    EXPECT_EQ(busy->QueueCapacity(), busyLog->count(kMsgFill));
    quitWindow(other);
    quitWindow(busy);
}

} // namespace

TEST(WindowTest, WindowsClosing_WhileOtherThreadsKeepAsking_TheDisplayGoesOn)
{
    // Every request from another thread wakes the display thread; a window closed meanwhile
    // must never be the target of a wake-up that reaches the X server after it is gone.
    const int kAskers = 3;
    std::vector<RecordingWindow*> askers;
    auto log = std::make_shared<MessageLog>();
    for (int i = 0; i < kAskers; i++) {
        std::string title = uniqueTitle("Asker");
        askers.push_back(
            new RecordingWindow(BRect(10 + 120 * i, 10, 109 + 120 * i, 109), title.c_str(), log));
        askers.back()->Show();
    }
    std::atomic<bool> closing{true};
    std::vector<std::thread> asking;
    for (RecordingWindow* window : askers) {
        // The window pointer is captured by value because the loop variable ends with each round,
        // while the flag is shared by reference and has to outlive the threads.
        asking.emplace_back([window, &closing] {
            for (int n = 0; closing && n < 20000; n++) {
                if (!window->Lock())
                    return;
                // The title alternates so that each round asks for a real change, not for the
                // title already set.
                window->SetTitle(n % 2 == 0 ? "Asking" : "Asking again");
                window->Unlock();
                std::this_thread::yield();
            }
        });
    }
    for (int i = 0; i < 25; i++) {
        std::string title = uniqueTitle("Closing");
        RecordingWindow* window = new RecordingWindow(BRect(40, 200, 139, 299), title.c_str(), log);
        window->Show();
        BRect frame;
        // This is an EXPECT because an assertion would return from the test with the threads still
        // joinable, and destroying a joinable std::thread ends the program.
        EXPECT_TRUE(eventually([&] { return xserver::findWindowFrame(title, &frame); }));
        quitWindow(window);
    }
    // The threads use the askers' raw pointers, so they are stopped and joined before those
    // windows quit.
    closing = false;
    for (std::thread& thread : asking)
        thread.join();

    // A title not used before has to reach the screen, which shows that the display thread still
    // serves requests.
    std::string last = uniqueTitle("StillHere");
    ASSERT_TRUE(askers[0]->Lock());
    askers[0]->SetTitle(last.c_str());
    askers[0]->Unlock();
    BRect frame;
    EXPECT_TRUE(eventually([&] { return xserver::findWindowFrame(last, &frame); }));
    for (RecordingWindow* window : askers)
        quitWindow(window);
}
