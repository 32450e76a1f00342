// The game window's own logic: identifiers, requests, titles and the frame-rate display,
// archives and the notices it sends when it closes. The windows here are built but mostly
// not shown; their handler is called with the window locked, as its loop would.
#include "GameWindowFixture.h"

#include "TestClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Calls the window's handler directly, so whatever a message changes can be checked as soon as
// deliver() returns. The tests in this class leave mServing false: the application logs each
// request but never answers, and a window gets just the copies that a test hands it.
class GameWindowTest : public GameWindowFixture
{
protected:
    // A failed lock ends only this helper, because a fatal assertion returns from the function it
    // stands in; the calling test records the failure and runs on.
    void deliver(zuffWindow* window, BMessage* message)
    {
        ASSERT_TRUE(window->Lock());
        window->MessageReceived(message);
        window->Unlock();
    }

    void deliver(zuffWindow* window, uint32 what)
    {
        BMessage message(what);
        deliver(window, &message);
    }

    // Copies that arrive one frame period apart, without an arena to draw.
    void receiveCopies(zuffWindow* window, TestClock& clock, int count)
    {
        // The clock moves before each delivery, so the first copy also comes a full period after
        // whatever happened last, and n copies span exactly n periods.
        for (int i = 0; i < count; i++) {
            clock.advance(zuffView::kFramePeriod);
            deliver(window, kMsgNewSnapshot);
        }
    }

    // A deep archive, completed with the two pointers that the rebuilding constructor looks for
    // besides the view. Without either of them the rebuilt window would have no view.
    BMessage completeArchive(zuffWindow* window)
    {
        BMessage archive;
        EXPECT_EQ(B_OK, window->Archive(&archive, true));
        archive.AddPointer("ringMaster", &mCopy);
        archive.AddPointer("keyMapper", &mKeys);
        return archive;
    }
};

TEST_F(GameWindowTest, WindowsBuiltInTurn_TakeTheNextIdentifiers_ARebuiltOneANewOne)
{
    // The counter is static and shared by every window built in this process, so the test measures
    // from its present value instead of assuming zero.
    const int32 first = zuffWindow::iIZuffWindowCount;
    zuffWindow* a = newWindow("a");
    zuffWindow* b = newWindow("b");
    zuffWindow* c = newWindow("c");
    BMessage archive = completeArchive(a);
    zuffWindow* rebuilt = track(new zuffWindow(&archive));

    EXPECT_EQ(first, a->GetID());
    EXPECT_EQ(first + 1, b->GetID());
    EXPECT_EQ(first + 2, c->GetID());
    EXPECT_EQ(first + 3, rebuilt->GetID());
}

TEST_F(GameWindowTest, BuiltEitherWay_AsksTheApplicationForItsFirstCopy)
{
    zuffWindow* made = newWindow("made");
    BMessage archive = completeArchive(made);
    zuffWindow* rebuilt = track(new zuffWindow(&archive));

    BMessage second;
    // Requests reach the log on the application's thread, so the test waits for the second one
    // before it reads the list.
    ASSERT_TRUE(mApp.log().waitFor(kMsgSnapshotRequest, &second, 2));
    std::vector<BMessage> requests = mApp.log().with(kMsgSnapshotRequest);
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ(made, pointerField(requests[0], "zuffWindow"));
    EXPECT_EQ(rebuilt, pointerField(requests[1], "zuffWindow"));
    for (const BMessage& request : requests) {
        // A first request has no copy to hand back. One that names a copy would be counted as a
        // drawn frame by framesDrawnBy().
        EXPECT_FALSE(request.HasPointer("ringMaster"));
    }
}

TEST_F(GameWindowTest, NewWindow_HoldsItsFocusedViewAndJoinsTheKeyMap)
{
    zuffWindow* window = newWindow("view");
    ASSERT_NE(nullptr, window->iZv);
    EXPECT_EQ(window->iZv, window->FindView("zuffView"));
    EXPECT_EQ(window->iZv, window->CurrentFocus());
    EXPECT_EQ(window->Bounds(), window->iZv->Bounds());
    EXPECT_EQ(static_cast<uint32>(B_FOLLOW_ALL), window->iZv->ResizingMode());
    EXPECT_EQ(&mKeys, window->iZv->iKmKeyMapper);
    EXPECT_EQ(1, mKeys.getUseCount());
    EXPECT_STREQ("view", window->Title());
}

TEST_F(GameWindowTest, ClosedWindows_LeaveTheKeyMap)
{
    zuffWindow* a = newWindow("a");
    BMessage archive = completeArchive(a);
    // Not tracked, because the test closes this window itself. The fixture would otherwise lock
    // and quit a window that has already been deleted.
    zuffWindow* rebuilt = new zuffWindow(&archive);
    EXPECT_EQ(2, mKeys.getUseCount());

    ASSERT_TRUE(rebuilt->Lock());
    // Quit() has to be called with the window locked and deletes it, so no Unlock() may follow.
    // The use count is read straight afterwards, which requires the window to have left the key
    // map by the time Quit() returns.
    rebuilt->Quit();
    EXPECT_EQ(1, mKeys.getUseCount());
    forget(a);
    ASSERT_TRUE(a->Lock());
    a->Quit();
    EXPECT_EQ(0, mKeys.getUseCount());
}

TEST_F(GameWindowTest, FrameRateOn_ShowsTheRateEvery31Copies)
{
    TestClock clock;
    zuffWindow* window = newWindow(zuffWindow::kTitle);
    deliver(window, kMsgToggleFrameRate);
    EXPECT_STREQ("Quellorbs! - ?", window->Title());

    receiveCopies(window, clock, 30);
    EXPECT_STREQ("Quellorbs! - ?", window->Title());
    // The first measurement counts from the start of the clock, about 11 s ago.
    receiveCopies(window, clock, 1);
    // 31 copies over about 11 s make roughly 2.8 a second, shown as 3. The next measurement covers
    // just 31 frame periods and so shows the rate of the period itself, 29.
    EXPECT_STREQ("Quellorbs! - 3", window->Title());

    receiveCopies(window, clock, 31);
    EXPECT_STREQ("Quellorbs! - 29", window->Title());

    // 62 frame periods, about two seconds, have passed since the first toggle, so this one is not
    // dropped as a repeat. The copies that follow would complete another measurement if the
    // display were still on.
    deliver(window, kMsgToggleFrameRate);
    EXPECT_STREQ("Quellorbs!", window->Title());
    receiveCopies(window, clock, 31);
    EXPECT_STREQ("Quellorbs!", window->Title());
}

TEST_F(GameWindowTest, TwoToggles_OnlyOneTenthOfASecondApartOrMoreBothTakeEffect)
{
    struct Case
    {
        bigtime_t gap;
        bool shown;
        const char* title;
    };
    // Gaps are in microseconds, and the middle two lie on either side of the limit. After 99999
    // the second toggle is ignored and the display stays on; after 100000 it counts and switches
    // the display off again.
    const Case cases[] = {{50000, true, "Quellorbs! - ?"},
                          {99999, true, "Quellorbs! - ?"},
                          {100000, false, "Quellorbs!"},
                          {150000, false, "Quellorbs!"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        // Each case has its own clock and window, so no toggle of an earlier case can affect the
        // gap being tested.
        TestClock clock;
        zuffWindow* window = newWindow(zuffWindow::kTitle);

        deliver(window, kMsgToggleFrameRate);
        clock.advance(c.gap);
        deliver(window, kMsgToggleFrameRate);

        EXPECT_EQ(c.shown, window->iBShowFrameRate);
        EXPECT_STREQ(c.title, window->Title());
    }
}

TEST_F(GameWindowTest, SetFrameRateMessage_SwitchesTheDisplayButNotTheTitle)
{
    TestClock clock;
    zuffWindow* window = newWindow(zuffWindow::kTitle);
    // A message without the "showFrameRate" field must leave the setting as it was.
    BMessage unclear(kMsgSetFrameRate);
    deliver(window, &unclear);
    EXPECT_FALSE(window->iBShowFrameRate);

    BMessage on(kMsgSetFrameRate);
    on.AddBool("showFrameRate", true);
    deliver(window, &on);

    EXPECT_TRUE(window->iBShowFrameRate);
    EXPECT_STREQ("Quellorbs!", window->Title());
    // Unlike a toggle, the message puts no question mark in the title. The title first changes
    // when the 31st copy completes a measurement.
    receiveCopies(window, clock, 31);
    EXPECT_STREQ("Quellorbs! - 3", window->Title());
}

TEST_F(GameWindowTest, ReplayStateMessage_ReachesTheHeadsUpDisplay_OneWithoutSpeedDoesNot)
{
    zuffWindow* window = newWindow(zuffWindow::kTitle);
    const headsUpDisplay& hud = window->iZv->iHud;
    BMessage playing(kMsgReplayState);
    playing.AddInt32("speed", 4);
    playing.AddBool("ended", true);
    playing.AddInt32("parted", 517);
    deliver(window, &playing);
    EXPECT_EQ(4, hud.iIReplaySpeed);
    EXPECT_TRUE(hud.iBReplayEnded);
    EXPECT_EQ(517, hud.iIReplayParted);

    BMessage unclear(kMsgReplayState);
    unclear.AddBool("ended", false);
    deliver(window, &unclear);
    EXPECT_EQ(4, hud.iIReplaySpeed);
    EXPECT_TRUE(hud.iBReplayEnded);

    BMessage live(kMsgReplayState);
    live.AddInt32("speed", 0);
    deliver(window, &live);
    EXPECT_EQ(0, hud.iIReplaySpeed);
    EXPECT_FALSE(hud.iBReplayEnded);
    EXPECT_EQ(-1, hud.iIReplayParted);
}

TEST_F(GameWindowTest, ArchiveRequest_SendsTheWindowsArchiveToTheApplication)
{
    zuffWindow* window = newWindow("Quellorbs! - ?", BRect(27, 157, 550, 371));
    window->iZv->command('K');

    deliver(window, kMsgArchiveRequest);

    BMessage reply;
    ASSERT_TRUE(mApp.log().waitFor(kMsgWindowArchive, &reply));
    EXPECT_EQ(window, pointerField(reply, "zuffWindow"));
    const char* text = nullptr;
    ASSERT_EQ(B_OK, reply.FindString("class", &text));
    EXPECT_STREQ("zuffWindow", text);
    ASSERT_EQ(B_OK, reply.FindString("Title", &text));
    // The archive holds the title exactly as displayed, rate suffix included. It is rebuilding
    // that goes back to the plain title, as the next test shows.
    EXPECT_STREQ("Quellorbs! - ?", text);
    EXPECT_EQ(BRect(27, 157, 550, 371), zuffWindow::archiveGetFrame(&reply));
    BMessage view;
    ASSERT_EQ(B_OK, reply.FindMessage("iZv", &view));
    ASSERT_EQ(B_OK, view.FindString("class", &text));
    EXPECT_STREQ("zuffView", text);
}

TEST_F(GameWindowTest, ArchivedWindow_Rebuilt_KeepsFrameAndViewButTakesTheFirstTitle)
{
    zuffWindow* window = newWindow("Quellorbs! - 29", BRect(14, 149, 150, 439));
    window->iZv->command('J');
    window->iZv->command('O');
    window->iZv->iBGlobalView = true;
    BMessage archive = completeArchive(window);

    std::unique_ptr<BArchivable> object(zuffWindow::Instantiate(&archive));
    // Ownership leaves the smart pointer here, since a window is deleted by its own Quit(), which
    // the fixture calls at the end.
    zuffWindow* rebuilt = track(dynamic_cast<zuffWindow*>(object.release()));

    ASSERT_NE(nullptr, rebuilt);
    ASSERT_NE(nullptr, rebuilt->iZv);
    EXPECT_EQ(BRect(14, 149, 150, 439), rebuilt->Frame());
    EXPECT_STREQ("Quellorbs!", rebuilt->Title());
    EXPECT_EQ(&mCopy, rebuilt->iRmArena);
    EXPECT_EQ(&mKeys, rebuilt->iZv->iKmKeyMapper);
    EXPECT_EQ(rebuilt->iZv, rebuilt->CurrentFocus());
    EXPECT_TRUE(rebuilt->iZv->iBGlobalView);
    // The source window is still open, so its orientation can be compared directly, with no
    // expected numbers written into the test.
    const quaternion& was = window->iZv->iQPointOfView;
    const quaternion& is = rebuilt->iZv->iQPointOfView;
    EXPECT_FLOAT_EQ(was.iFQ, is.iFQ);
    EXPECT_FLOAT_EQ(was.iFX, is.iFX);
    EXPECT_FLOAT_EQ(was.iFY, is.iFY);
    EXPECT_FLOAT_EQ(was.iFZ, is.iFZ);
}

TEST_F(GameWindowTest, ArchiveOfAnotherClass_IsNotInstantiated)
{
    BMessage archive;
    archive.AddString("class", "zuffView");
    EXPECT_EQ(nullptr, zuffWindow::Instantiate(&archive));
}

TEST_F(GameWindowTest, ArchiveLackingAPart_WindowAsksToBeDroppedAndHasNoView)
{
    for (const char* missing : {"ringMaster", "keyMapper", "iZv"}) {
        SCOPED_TRACE(missing);
        zuffWindow* source = newWindow("source");
        BMessage archive = completeArchive(source);
        archive.RemoveName(missing);
        // Windows of earlier passes have logged closings too. Waiting for one more than this count
        // picks out the message of the window built next.
        int before = mApp.log().count(kMsgGameWindowClosing);

        zuffWindow* rebuilt = track(new zuffWindow(&archive));

        EXPECT_EQ(nullptr, rebuilt->iZv);
        EXPECT_EQ(0, rebuilt->CountChildren());
        BMessage closing;
        ASSERT_TRUE(mApp.log().waitFor(kMsgGameWindowClosing, &closing, before + 1));
        // Starts at a value of its own, so that a message without the field fails the comparison
        // instead of leaving the variable unset.
        int32 id = -1;
        closing.FindInt32("iIZwID", &id);
        EXPECT_EQ(rebuilt->GetID(), id);
        // The view's messages find nobody and change nothing.
        deliver(rebuilt, kMsgKeyMap);
        deliver(rebuilt, kMsgObjectsRemoved);
    }
}

TEST_F(GameWindowTest, WindowWithoutView_GivesBackEveryCopyItWasSent_TheLastWhenClosing)
{
    zuffWindow* source = newWindow("source");
    BMessage archive = completeArchive(source);
    archive.RemoveName("iZv");
    zuffWindow* viewless = new zuffWindow(&archive);
    ringMaster older(mCopy);
    // The second copy replaces the first, which is then released. The third is the same pointer as
    // the second, so nothing is released for it, and closing gives back the one still held: two
    // releases for three messages.
    for (ringMaster* sent : {&older, &mCopy, &mCopy}) {
        BMessage copy(kMsgNewSnapshot);
        copy.AddPointer("ringMaster", sent);
        deliver(viewless, &copy);
    }

    ASSERT_TRUE(viewless->Lock());
    viewless->Quit();

    // Each copy once, the one replaced as soon as the next came.
    ASSERT_TRUE(mApp.log().waitFor(kMsgReleaseSnapshot, nullptr, 2));
    // The wait above ends at two releases. Syncing with the application gives a surplus one the
    // chance to show up, so the exact count below means something.
    mApp.sync();
    std::vector<BMessage> releases = mApp.log().with(kMsgReleaseSnapshot);
    ASSERT_EQ(2u, releases.size());
    EXPECT_EQ(&older, pointerField(releases[0], "ringMaster"));
    EXPECT_EQ(&mCopy, pointerField(releases[1], "ringMaster"));
    for (const BMessage& release : releases) {
        EXPECT_EQ(viewless, pointerField(release, "zuffWindow"));
    }
}

TEST_F(GameWindowTest, WindowThatGaveItsCopyBack_Closing_ReleasesNothingMore)
{
    zuffWindow* window = new zuffWindow(BRect(10, 10, 109, 109), "drawn", &mCopy, &mKeys);
    BMessage copy(kMsgNewSnapshot);
    copy.AddPointer("ringMaster", &mCopy);
    deliver(window, &copy);
    // The first request comes from construction; the second follows the delivered copy and hands
    // it back. Waiting for it makes sure that the window holds nothing when it closes.
    ASSERT_TRUE(mApp.log().waitFor(kMsgSnapshotRequest, nullptr, 2));

    ASSERT_TRUE(window->Lock());
    window->Quit();

    // A count of zero proves nothing until the application has caught up with what the closing
    // window posted.
    mApp.sync();
    EXPECT_EQ(0, mApp.log().count(kMsgReleaseSnapshot));
}

} // namespace
