// The game view away from any window: its commands, keys, archive and frame pacing, drawn
// into an off-screen context current on the test's thread.
#include "ArenaBuilder.h"
#include "MessageFields.h"
#include "OffscreenGL.h"
#include "RecordingApplication.h"
#include "TestClock.h"

#include "controls/keyMapper.h"
#include "display/zuffView.h"
#include "platform/interface/Keyboard.h"
#include "protocol/MessageCodes.h"
#include "world/ringMaster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

const float kRounding = 1e-5f;

// Compares component by component, so a quaternion and its negative, which describe the same turn,
// count as different.
void expectSameTurn(const quaternion& actual, const quaternion& expected)
{
    EXPECT_NEAR(actual.iFQ, expected.iFQ, kRounding);
    EXPECT_NEAR(actual.iFX, expected.iFX, kRounding);
    EXPECT_NEAR(actual.iFY, expected.iFY, kRounding);
    EXPECT_NEAR(actual.iFZ, expected.iFZ, kRounding);
}

// The same comparison as a plain answer, for tests that need two points of view to differ.
bool sameTurn(const quaternion& a, const quaternion& b)
{
    return std::fabs(a.iFQ - b.iFQ) < kRounding && std::fabs(a.iFX - b.iFX) < kRounding &&
           std::fabs(a.iFY - b.iFY) < kRounding && std::fabs(a.iFZ - b.iFZ) < kRounding;
}

// The view keeps the pointer it is given, so keys must outlive the view. GameViewKeysTest has its
// map as a member and its views as locals for that reason.
std::unique_ptr<zuffView> windowView(keyMapper* keys = nullptr)
{
    return std::make_unique<zuffView>(BRect(0, 0, 350, 350), "zuffView", B_FOLLOW_ALL, nullptr,
                                      keys);
}

TEST(GameViewTest, NewView_OneRightStep_LooksStraightAhead)
{
    auto view = windowView();
    // A new view does not start at the identity; it is exactly one 'L' step away from it.
    EXPECT_FALSE(sameTurn(view->iQPointOfView, quaternion()));

    view->command('L');

    expectSameTurn(view->iQPointOfView, quaternion());
}

TEST(GameViewTest, WindowCommand_FollowedByItsOpposite_ReturnsThePointOfView)
{
    const unsigned char pairs[][2] = {{'J', 'L'}, {'L', 'J'}, {'I', 'K'},
                                      {'K', 'I'}, {'O', 'U'}, {'U', 'O'}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(std::string(1, static_cast<char>(pair[0])));
        auto view = windowView();
        // Starts from a view turned about two axes. Such turns do not commute, so the opposite
        // step restores the view only if both steps are applied in the same way to the current
        // one.
        view->command('I');
        view->command('O');
        const quaternion before = view->iQPointOfView;

        view->command(pair[0]);
        // Without this check, commands that did nothing at all would pass the test.
        EXPECT_FALSE(sameTurn(view->iQPointOfView, before));
        view->command(pair[1]);

        expectSameTurn(view->iQPointOfView, before);
    }
}

TEST(GameViewTest, ShipCommandsAndLowerCaseLetters_LeaveThePointOfView)
{
    auto view = windowView();
    const quaternion before = view->iQPointOfView;
    // The letters are case-sensitive: 'j' must not act like 'J'. The '\0' is what keyCommand
    // returns for a key without a command.
    for (unsigned char c : {'W', 'A', 'S', 'D', ' ', '~', '4', '6', '5', '8', '7',
                            '9', 'F', 'j', 'l', 'i', 'k', 'o', 'u', 'r', '\0'}) {
        view->command(c);
    }
    expectSameTurn(view->iQPointOfView, before);
    EXPECT_FALSE(view->iBGlobalView);
}

TEST(GameViewTest, ArchivedView_Rebuilt_KeepsPointOfViewGlobalViewAndLastBounds)
{
    auto view = windowView();
    view->command('K');
    view->command('U');
    // Both values differ from what a view takes when the archive lacks them, false and (0, 0, -1,
    // -1), so a field that is not restored shows up.
    view->iBGlobalView = true;
    view->iBrLastBounds = BRect(0, 0, 410, 227);
    keyMapper keys;

    BMessage archive;
    ASSERT_EQ(B_OK, view->Archive(&archive, true));
    // The key map is not rebuilt from the archive: the caller adds the address of a living map,
    // and the new view uses that same object.
    archive.AddPointer("keyMapper", &keys);
    std::unique_ptr<BArchivable> object(zuffView::Instantiate(&archive));
    // Only a borrowed pointer for reaching the view's fields; object stays the owner.
    zuffView* rebuilt = dynamic_cast<zuffView*>(object.get());

    ASSERT_NE(nullptr, rebuilt);
    const char* className = nullptr;
    ASSERT_EQ(B_OK, archive.FindString("class", &className));
    EXPECT_STREQ("zuffView", className);
    expectSameTurn(rebuilt->iQPointOfView, view->iQPointOfView);
    EXPECT_TRUE(rebuilt->iBGlobalView);
    EXPECT_EQ(BRect(0, 0, 410, 227), rebuilt->iBrLastBounds);
    // The bounds and the last bounds are kept apart: 350 by 350 is the frame the view was made
    // with, 410 by 227 the size recorded in it.
    EXPECT_EQ(BRect(0, 0, 350, 350), rebuilt->Bounds());
    EXPECT_EQ(BRect(0, 0, 350, 350), zuffView::archiveGetBounds(&archive));
    EXPECT_EQ(&keys, rebuilt->iKmKeyMapper);
    EXPECT_EQ(nullptr, rebuilt->iRmArena);
}

TEST(GameViewTest, ArchiveWithOnlyItsClass_Rebuilt_TakesTheDefaults)
{
    BMessage archive;
    archive.AddString("class", "zuffView");
    // A resizing mode other than the view's own, to show that the rebuilt view follows all sides
    // whatever the archive says.
    archive.AddInt32("resizingMode", static_cast<int32>(B_FOLLOW_LEFT | B_FOLLOW_TOP));

    std::unique_ptr<BArchivable> object(zuffView::Instantiate(&archive));
    zuffView* rebuilt = dynamic_cast<zuffView*>(object.get());

    ASSERT_NE(nullptr, rebuilt);
    EXPECT_FALSE(rebuilt->iBGlobalView);
    EXPECT_EQ(BRect(0, 0, -1, -1), rebuilt->iBrLastBounds);
    EXPECT_EQ(BRect(0, 0, -1, -1), zuffView::archiveGetBounds(&archive));
    EXPECT_EQ(static_cast<uint32>(B_FOLLOW_ALL), rebuilt->ResizingMode());
    EXPECT_EQ(nullptr, rebuilt->iKmKeyMapper);
    // Without a key map, a key-down only looks at its own byte.
    rebuilt->KeyDown("=", 1);
    EXPECT_TRUE(rebuilt->iBGlobalView);
}

TEST(GameViewTest, ArchiveOfAnotherClass_IsNotInstantiated)
{
    BMessage archive;
    archive.AddString("class", "zuffWindow");
    EXPECT_EQ(nullptr, zuffView::Instantiate(&archive));
}

class GameViewKeysTest : public ::testing::Test
{
protected:
    // The held keys are shared by the whole process, so they are released before and after each
    // test. Otherwise a key left down would turn the view at the next KeyDown.
    void SetUp() override
    {
        release_all_keys();
        mKeys.setDefaults();
    }
    void TearDown() override { release_all_keys(); }

    keyMapper mKeys;
    ApplicationThread mApp;
};

TEST_F(GameViewKeysTest, PlusKey_PostsOneNewWindowRequestPerKeyDown)
{
    auto view = windowView(&mKeys);
    view->KeyDown("+", 1);
    view->KeyDown("+", 1);
    // A key-down without bytes must post nothing, so the count stays at two.
    view->KeyDown("", 0);
    // Posted messages are logged on the application's thread, so the test has to catch up with it
    // before counting.
    mApp.sync();
    EXPECT_EQ(2, mApp.log().count(kMsgNewGameWindow));
    EXPECT_FALSE(view->iBGlobalView);
}

TEST_F(GameViewKeysTest, EqualsKey_FlipsTheGlobalViewAndSendsNoWindowCommand)
{
    auto view = windowView(&mKeys);
    const quaternion before = view->iQPointOfView;
    // On a US layout '+' is this same key with Shift, so the byte passed to KeyDown has to tell
    // the two apart.
    set_key_held(0x1d, true); // '=' on the key chart

    view->KeyDown("=", 1);
    EXPECT_TRUE(view->iBGlobalView);
    expectSameTurn(view->iQPointOfView, before);

    view->KeyDown("=", 1);
    EXPECT_FALSE(view->iBGlobalView);
    mApp.sync();
    EXPECT_EQ(0, mApp.log().count(kMsgNewGameWindow));
}

TEST_F(GameViewKeysTest, HeldWindowKey_AnotherKeyDown_TurnsTheViewOneStepMore)
{
    auto view = windowView(&mKeys);
    auto reference = windowView();
    // The key-down that follows is for "x", which means nothing to the view. It only sets off a
    // poll, and the poll finds J held and sends its command.
    set_key_held(0x42, true); // J: TcWindowLeft

    view->KeyDown("x", 1);

    reference->command('J');
    expectSameTurn(view->iQPointOfView, reference->iQPointOfView);
}

TEST_F(GameViewKeysTest, ZeroKey_AfterTurns_TurnsTheViewBackToANewWindowsOnlyByItsOwnKey)
{
    const int32 kKeyZero = 0x1b;
    const int32 kKeypadZero = 0x64;
    struct Case
    {
        const char* what;
        int32 keyCode;
        bool keyMapHasIt;
        bool resets;
    };
    // The reset needs the code of the 0 key and a key map that does not use that key. The byte "0"
    // alone is not enough, as the last two cases show.
    const Case cases[] = {
        {"the 0 key", kKeyZero, false, true},
        {"the 0 key with a command of the key map", kKeyZero, true, false},
        {"the keypad's 0", kKeypadZero, false, false},
        {"a 0 typed without a key", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes back the mapping that the second case adds, which had also moved 'F' away from its
        // own key.
        mKeys.setDefaults();
        // 'F' does not turn the view, so a view left as it was means that the key map's claim on
        // the key came before the reset.
        if (c.keyMapHasIt)
            mKeys.mapKey(static_cast<char>(kKeyZero), 'F');
        auto view = windowView(&mKeys);
        const quaternion start = view->iQPointOfView;
        for (unsigned char turn : {'J', 'J', 'K', 'O', 'I', 'I'})
            view->command(turn);
        const quaternion turned = view->iQPointOfView;
        // If the turns cancelled out, start and turned would be equal and the check below could
        // not tell a reset from no reset.
        ASSERT_FALSE(sameTurn(turned, start));

        view->keyDown("0", 1, c.keyCode);

        expectSameTurn(view->iQPointOfView, c.resets ? start : turned);
    }
}

TEST_F(GameViewKeysTest, KeyDownWithNoBytes_PollsNothing)
{
    auto view = windowView(&mKeys);
    const quaternion before = view->iQPointOfView;
    // J is down, so a poll would turn the view. The byte count of 0 has to stop the call before
    // that, although the string itself is not empty.
    set_key_held(0x42, true);

    view->KeyDown("j", 0);

    expectSameTurn(view->iQPointOfView, before);
}

TEST(GameViewTest, FrameResized_RecordsTheBoundsAndFitsTheViewport)
{
    // Made before the resize, because setting and reading the viewport needs a current context.
    OffscreenGL gl(64, 48);
    ASSERT_TRUE(gl.isCurrent());
    auto view = windowView();

    // Bounds that reach 40.6 and 20.2 cover pixel columns 0 to 40 and rows 0 to 20, so the
    // viewport is 41 by 21, while the recorded bounds keep their fractions.
    view->FrameResized(40.6f, 20.2f);

    EXPECT_EQ(BRect(0, 0, 40.6f, 20.2f), view->iBrLastBounds);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(0, viewport[0]);
    EXPECT_EQ(0, viewport[1]);
    EXPECT_EQ(41, viewport[2]);
    EXPECT_EQ(21, viewport[3]);
}

// An arena copy with a ship at the centre looking at a rock, as the application hands out.
class GameViewFrameTest : public ::testing::Test
{
protected:
    // mCopy gets the address of mLive, which stays null: the view has to draw from the copy alone.
    // mLive is declared first, so it is set before the copy is built.
    GameViewFrameTest() : mLive(nullptr), mCopy(&mLive) { putShipFacingRock(mCopy, &mLive); }

    void SetUp() override
    {
        ASSERT_TRUE(mGL.isCurrent());
        mView->setUpGL(BRect(0, 0, mGL.width() - 1, mGL.height() - 1));
        mView->FrameResized(mGL.width() - 1, mGL.height() - 1);
    }

    // The message carries just the address of mCopy, so one message can be delivered several times
    // and the copy must outlive each delivery.
    BMessage snapshot()
    {
        BMessage message(kMsgNewSnapshot);
        message.AddPointer("ringMaster", &mCopy);
        return message;
    }

    ApplicationThread mApp;
    ringMaster* mLive;
    ringMaster mCopy;
    OffscreenGL mGL;
    // Declared after mGL and so destroyed before it, while the context still exists.
    std::unique_ptr<zuffView> mView = windowView();
};

TEST_F(GameViewFrameTest, TwoCopies10MillisecondsApart_SecondFrameWaitsForTheFramePeriod)
{
    TestClock clock;
    BMessage message = snapshot();

    const bigtime_t arrival = clock.now();
    mView->newRingMaster(&message);
    const bigtime_t first = mView->iTtLastDraw;
    EXPECT_EQ(arrival, first);
    ASSERT_FALSE(clock.sleeps().empty());
    // After drawing, newRingMaster itself waits before it asks for the next copy, so the first
    // sleep belongs to the request and not to the frame.
    EXPECT_EQ(zuffView::kFramePeriod - zuffView::kRequestLead, clock.sleeps()[0]);

    // The view waits before it asks again; a copy that came 10 ms after the frame anyway
    // waits out the rest of the period.
    clock.set(first + 10000);
    // That wait had left the clock at first + kFramePeriod - kRequestLead. It now reads 10 ms
    // after the first frame, as if the copy had come in the meantime.
    mView->newRingMaster(&message);

    EXPECT_EQ(first + zuffView::kFramePeriod, mView->iTtLastDraw);
    // The wait before the first request, the rest of the period before the second frame, and the
    // wait before the second request.
    ASSERT_EQ(3u, clock.sleeps().size());
    EXPECT_EQ(zuffView::kFramePeriod - 10000, clock.sleeps()[1]);
    EXPECT_EQ(10000, mView->sinceLastDraw());
}

TEST_F(GameViewFrameTest, AfterAFrame_AsksForTheNextCopyShortlyBeforeItIsDue)
{
    TestClock clock;
    BMessage message = snapshot();

    mView->newRingMaster(&message);
    const bigtime_t first = mView->iTtLastDraw;

    // The request goes out once the frame is nearly due, and is answered at once, so the
    // next frame only waits out the lead and draws the newest copy.
    BMessage request;
    ASSERT_TRUE(mApp.log().waitFor(kMsgSnapshotRequest, &request));
    // The clock moves only by the view's own sleeps, so it still shows the moment of the request.
    EXPECT_EQ(first + zuffView::kFramePeriod - zuffView::kRequestLead, clock.now());
    mView->newRingMaster(&message);

    EXPECT_EQ(first + zuffView::kFramePeriod, mView->iTtLastDraw);
    ASSERT_GE(clock.sleeps().size(), 2u);
    // The two sleeps, kFramePeriod - kRequestLead and then kRequestLead, add up to exactly one
    // period, so asking early does not shift the frames.
    EXPECT_EQ(zuffView::kRequestLead, clock.sleeps()[1]);
}

TEST_F(GameViewFrameTest, CopyArrivingLate_IsDrawnAtOnceAndTheNextAskedForOnTime)
{
    TestClock clock;
    BMessage message = snapshot();
    mView->newRingMaster(&message);
    const bigtime_t first = mView->iTtLastDraw;

    // A copy a whole period late is drawn without a pause; the one after it is asked for
    // shortly before its own frame.
    clock.set(first + 2 * zuffView::kFramePeriod);
    mView->newRingMaster(&message);

    EXPECT_EQ(first + 2 * zuffView::kFramePeriod, mView->iTtLastDraw);
    // Both sleeps are waits before a request; none came before the late frame.
    ASSERT_EQ(2u, clock.sleeps().size());
    // The wait is counted from the late frame itself, so the view does not hurry to make up for
    // the one it missed.
    EXPECT_EQ(zuffView::kFramePeriod - zuffView::kRequestLead, clock.sleeps()[1]);
}

TEST_F(GameViewFrameTest, CopyArriving_IsDrawnAndHandedBackWithTheNextRequest)
{
    BMessage message = snapshot();

    mView->newRingMaster(&message);

    EXPECT_GT(mGL.pixelsOtherThan(0, 0, 0), 2000);
    BMessage request;
    ASSERT_TRUE(mApp.log().waitFor(kMsgSnapshotRequest, &request));
    // mCopy is a member of the fixture, so the view must give its address back and must not delete
    // it.
    EXPECT_EQ(&mCopy, pointerField(request, "ringMaster"));
    // The field is present even though this view is in no window.
    EXPECT_TRUE(request.HasPointer("zuffWindow"));
}

TEST_F(GameViewFrameTest, MessageWithoutCopy_DrawsNothingAndAsksForNothing)
{
    TestClock clock;
    BMessage empty(kMsgNewSnapshot);

    mView->newRingMaster(&empty);

    // Needed before checking for zero, as a request still on its way would otherwise be missed.
    mApp.sync();
    EXPECT_EQ(0, mApp.log().count(kMsgSnapshotRequest));
    EXPECT_EQ(0, mView->iTtLastDraw);
    EXPECT_EQ(0, mGL.pixelsOtherThan(0, 0, 0));
}

TEST_F(GameViewFrameTest, NullCopy_DrawsNothingButAsksAgainAtTheFrameRate)
{
    BMessage nothing(kMsgNewSnapshot);
    // The field is there but holds null, unlike in the test above, where it is absent. Absent ends
    // the exchange, null keeps it going.
    nothing.AddPointer("ringMaster", nullptr);

    mView->newRingMaster(&nothing);

    BMessage request;
    ASSERT_TRUE(mApp.log().waitFor(kMsgSnapshotRequest, &request));
    // There was no copy to draw, so there is none to hand back.
    EXPECT_FALSE(request.HasPointer("ringMaster"));
    // The time is recorded although nothing was drawn. The pacing counts from it, so repeated null
    // copies do not turn into requests without a pause.
    EXPECT_NE(0, mView->iTtLastDraw);
}

} // namespace
