// The arena copies that the application owns and lends to the game windows.
#include "HubTestApp.h"

#include "controls/keyMapper.h"
#include "platform/app/Message.h"
#include "protocol/MessageCodes.h"
#include "sim/zuffMoveThread.h"
#include "world/ringMaster.h"
#include "world/ship.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Plays both sides of the hub's traffic: arrives() speaks for the driver, asks() and givesBack()
// for the windows. Each calls the application's handler directly, so its effect can be read from
// posts, copies() and holdersOf() as soon as it returns.
class ArenaCopiesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = std::make_unique<HubTestApp>();
        // All copies are made up front, so that a destroyed one's address is never reused
        // by a later one within a test.
        for (ringMaster*& copy : copy)
            copy = new ringMaster(nullptr);
    }

    void TearDown() override
    {
        // Deletes only the copies that were never fed, as the application answers for the others.
        // This has to come before the reset, because owns() reads the application's list.
        for (ringMaster* made : copy)
            if (!app->owns(made) && !handedOut(made))
                delete made;
        app.reset();
    }

    // The driver's 'nwrm'.
    void arrives(ringMaster* snapshot)
    {
        BMessage message(kMsgNewSnapshot);
        message.AddPointer("ringMaster", snapshot);
        app->newRingMaster(&message);
        fed.push_back(snapshot);
    }

    // A window's 'rmrq', with the copy it has drawn (none on its first request).
    void asks(zuffWindow* window, ringMaster* drawn = nullptr)
    {
        // With no drawn copy the message lacks the "ringMaster" field altogether, rather than
        // carrying a null one.
        BMessage message(kMsgSnapshotRequest);
        message.AddPointer("zuffWindow", window);
        if (drawn != nullptr)
            message.AddPointer("ringMaster", drawn);
        app->ringMasterRequested(&message);
    }

    void givesBack(zuffWindow* window, ringMaster* held)
    {
        BMessage message(kMsgReleaseSnapshot);
        message.AddPointer("zuffWindow", window);
        message.AddPointer("ringMaster", held);
        app->doneWithRingMaster(&message);
    }

    // The copy last lent to the window.
    ringMaster* lentTo(zuffWindow* window) const
    {
        // Walks the posts from the newest back, so a window lent copy 0 and later copy 2 yields
        // copy 2.
        for (auto post = app->posts.rbegin(); post != app->posts.rend(); ++post)
            if (post->window == window && post->what == kMsgNewSnapshot)
                return post->copy;
        return nullptr;
    }

    bool handedOut(ringMaster* made) const
    {
        // Fed copies belong to the application from then on, even once it has freed them.
        for (ringMaster* given : fed)
            if (given == made)
                return true;
        return false;
    }

    std::unique_ptr<HubTestApp> app;
    ringMaster* copy[4] = {};
    // Kept for comparing addresses only, since some of these copies may already be destroyed.
    std::vector<ringMaster*> fed;
    zuffWindow* const windowA = pretendWindow(1);
    zuffWindow* const windowB = pretendWindow(2);
    zuffWindow* const windowC = pretendWindow(3);
};

// Each window hands back copy 0 and asks again; as it is still current, it is lent anew instead of
// being destroyed in between. Two first requests and three rounds of two make 2 + 3 * 2 = 8 posts.
TEST_F(ArenaCopiesTest, TwoWindowsAndNoNewCopies_BothKeepGettingCurrentCopyWhichStays)
{
    arrives(copy[0]);
    asks(windowA);
    asks(windowB);
    for (int round = 0; round < 3; round++) {
        asks(windowA, lentTo(windowA));
        asks(windowB, lentTo(windowB));
    }
    for (const WindowPost& post : app->posts)
        EXPECT_EQ(copy[0], post.copy);
    EXPECT_EQ(8u, app->posts.size());
    EXPECT_THAT(app->copies(), ElementsAre(copy[0]));
    EXPECT_THAT(app->holdersOf(copy[0]), ElementsAre(windowA, windowB));
}

// Copy 0 is kept by A and copy 1 by B and C while copy 2 becomes current. One request both
// releases the drawn copy and lends the current one, so each old copy goes when its last holder
// asks again.
TEST_F(ArenaCopiesTest, NewCopyWhileWindowsHoldOlderOnes_HeldCopiesLiveUntilLastHolderReturnsThem)
{
    arrives(copy[0]);
    asks(windowA); // A holds copy 0
    arrives(copy[1]);
    asks(windowB); // B holds copy 1
    asks(windowC); // and so does C
    arrives(copy[2]);
    EXPECT_THAT(app->copies(), ElementsAre(copy[2], copy[1], copy[0]));

    asks(windowB, copy[1]);
    EXPECT_TRUE(app->owns(copy[1])) << "C still holds copy 1";
    asks(windowC, copy[1]);
    EXPECT_FALSE(app->owns(copy[1]));
    EXPECT_THAT(app->holdersOf(copy[2]), ElementsAre(windowB, windowC));

    asks(windowA, copy[0]);
    EXPECT_THAT(app->copies(), ElementsAre(copy[2]));
    EXPECT_EQ(copy[2], lentTo(windowA));
}

// Being current protects a copy only until the next one arrives. With no holder, copy 0 goes at
// that moment, without any message from a window.
TEST_F(ArenaCopiesTest, CopyNoWindowHolds_DestroyedWhenNextArrivesThoughItWasCurrent)
{
    arrives(copy[0]);
    arrives(copy[1]);
    EXPECT_THAT(app->copies(), ElementsAre(copy[1]));
    EXPECT_EQ(copy[1], app->getCurrentRm());
}

TEST_F(ArenaCopiesTest, FirstRequestWithoutCopy_OnlyRecordsWindowAsHolder)
{
    arrives(copy[0]);
    asks(windowA);
    EXPECT_THAT(app->copies(), ElementsAre(copy[0]));
    EXPECT_THAT(app->holdersOf(copy[0]), ElementsAre(windowA));
    EXPECT_EQ(copy[0], lentTo(windowA));
}

// Copy 0 is given back twice: first while it is current, when only the hold goes, then after copy
// 1 has replaced it, when losing its last holder destroys it.
TEST_F(ArenaCopiesTest, WindowGivesBackItsCopy_CopyGoesUnlessCurrent)
{
    arrives(copy[0]);
    asks(windowA);
    givesBack(windowA, copy[0]);
    EXPECT_TRUE(app->owns(copy[0])) << "the current copy stays";

    asks(windowA);
    arrives(copy[1]);
    givesBack(windowA, copy[0]);
    EXPECT_THAT(app->copies(), ElementsAre(copy[1]));
}

// A failed post must leave no holder behind. Were A recorded for copy 0, nobody would give it
// back, and it would outlive the arrival of copy 1.
TEST_F(ArenaCopiesTest, WindowClosedBeforeItsRequestIsHandled_GetsNothingAndHoldsNothing)
{
    arrives(copy[0]);
    app->closed.insert(windowA);
    asks(windowA);
    EXPECT_TRUE(app->posts.empty());
    EXPECT_THAT(app->holdersOf(copy[0]), IsEmpty());
    arrives(copy[1]);
    EXPECT_FALSE(app->owns(copy[0]));
}

TEST_F(ArenaCopiesTest, ClosingWindowAnnounced_ReleasesItsHoldAndDropsOnlyItsRecord)
{
    app->recordWindow(windowA, 0);
    app->recordWindow(windowB, 1);
    arrives(copy[0]);
    asks(windowA);
    arrives(copy[1]);

    // Identifier 7 matches neither record (0 and 1), so both stay and A's hold still keeps copy 0
    // alive.
    BMessage unknown(kMsgGameWindowClosing);
    unknown.AddInt32("iIZwID", 7);
    app->removeZuffWindow(&unknown);
    EXPECT_EQ(2, app->iLZuffWindows.CountItems());
    EXPECT_TRUE(app->owns(copy[0]));

    // Identifier 0 is A's. Its hold was the last on copy 0, which is no longer current, so the
    // copy goes with the record and B's record moves up to index 0.
    BMessage closing(kMsgGameWindowClosing);
    closing.AddInt32("iIZwID", 0);
    app->removeZuffWindow(&closing);
    ASSERT_EQ(1, app->iLZuffWindows.CountItems());
    EXPECT_EQ(windowB, static_cast<windowRecord*>(app->iLZuffWindows.ItemAt(0))->iWindow);
    EXPECT_THAT(app->copies(), ElementsAre(copy[1]));
}

// A window in smooth mode keeps the two newest copies it was lent, and has the next one
// on its way: it gives back only the copy it stops keeping.
TEST_F(ArenaCopiesTest, SmoothWindowKeepingTwoCopies_EachLivesUntilGivenBackOrTheWindowCloses)
{
    app->recordWindow(windowA, 0);
    app->recordWindow(windowB, 1);
    arrives(copy[0]);
    asks(windowA);
    arrives(copy[1]);
    asks(windowA); // drew copy 0, keeps it
    asks(windowB);
    arrives(copy[2]);
    asks(windowA); // drew copy 1 between 0 and 1, keeps both
    EXPECT_THAT(app->copies(), ElementsAre(copy[2], copy[1], copy[0]));
    EXPECT_THAT(app->holdersOf(copy[1]), ElementsAre(windowA, windowB));

    asks(windowA, copy[0]); // drew copy 2 between 1 and 2, lets go of 0
    EXPECT_THAT(app->copies(), ElementsAre(copy[2], copy[1]));
    EXPECT_THAT(app->holdersOf(copy[2]), ElementsAre(windowA, windowA));

    BMessage closing(kMsgGameWindowClosing);
    closing.AddInt32("iIZwID", 0);
    app->removeZuffWindow(&closing);
    EXPECT_THAT(app->copies(), ElementsAre(copy[2], copy[1])) << "B still holds copy 1";
    EXPECT_THAT(app->holdersOf(copy[1]), ElementsAre(windowB));
    EXPECT_THAT(app->holdersOf(copy[2]), IsEmpty());

    asks(windowB, copy[1]);
    EXPECT_THAT(app->copies(), ElementsAre(copy[2]));
}

TEST_F(ArenaCopiesTest, SmoothMode_FromTheCommandLineAndSwitched_TellsEveryWindow)
{
    app->recordWindow(windowA, 0);
    app->recordWindow(windowB, 1);
    EXPECT_FALSE(app->smoothMode());
    CommandLine line;
    line.iBSmooth = true;
    app->useCommandLine(line);
    EXPECT_TRUE(app->smoothMode());
    app->setSmoothMode(false);
    EXPECT_FALSE(app->smoothMode());
    app->setSmoothMode(false);

    std::vector<zuffWindow*> told;
    for (const WindowPost& post : app->posts)
        if (post.what == kMsgSmoothMode)
            told.push_back(post.window);
    EXPECT_THAT(told, ElementsAre(windowA, windowB, windowA, windowB));
}

struct MalformedCase
{
    const char* name;
    uint32 what;
    bool withWindow;
    bool withCopy;
};

class MalformedRequestTest : public ArenaCopiesTest,
                             public ::testing::WithParamInterface<MalformedCase>
{
};

// Goes through MessageReceived(), so the choice of handler by message code is exercised too. A's
// hold is all that keeps copy 0 here, so a release carried out by mistake would destroy it and
// show in copies().
TEST_P(MalformedRequestTest, FieldMissing_NothingChanges)
{
    app->recordWindow(windowA, 0);
    arrives(copy[0]);
    asks(windowA);
    arrives(copy[1]);
    size_t postsBefore = app->posts.size();

    BMessage message(GetParam().what);
    if (GetParam().withWindow)
        message.AddPointer("zuffWindow", windowA);
    if (GetParam().withCopy)
        message.AddPointer("ringMaster", copy[0]);
    app->MessageReceived(&message);

    EXPECT_THAT(app->copies(), ElementsAre(copy[1], copy[0]));
    EXPECT_THAT(app->holdersOf(copy[0]), ElementsAre(windowA));
    EXPECT_EQ(copy[1], app->getCurrentRm());
    EXPECT_EQ(postsBefore, app->posts.size());
    EXPECT_EQ(1, app->iLZuffWindows.CountItems());
}

// The closing case carries both pointers and is still malformed, because that message names its
// window by "iIZwID".
const MalformedCase kMalformedCases[] = {
    {"SnapshotWithoutCopy", kMsgNewSnapshot, false, false},
    {"RequestWithOnlyCopy", kMsgSnapshotRequest, false, true},
    {"ReleaseWithoutWindow", kMsgReleaseSnapshot, false, true},
    {"ReleaseWithoutCopy", kMsgReleaseSnapshot, true, false},
    {"ClosingWithoutIdentifier", kMsgGameWindowClosing, true, true},
};

INSTANTIATE_TEST_SUITE_P(Hub, MalformedRequestTest, ::testing::ValuesIn(kMalformedCases),
                         [](const ::testing::TestParamInfo<MalformedCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must be unique within the suite.
                             return std::string(info.param.name);
                         });

// newGame() hands out the live arena through its reference argument and as its result, while the
// copy for the windows is a separate object that becomes current at once.
TEST_F(ArenaCopiesTest, NewGame_WindowsGetCopyOfNewArenaNeverTheArenaDriverAdvances)
{
    keyMapper keys;
    zuffMoveThread* driver = new zuffMoveThread(&keys, zuffMoveThread::kStandaloneMode);
    app->iMoveThread = driver;
    arrives(copy[0]);
    asks(windowA);

    ringMaster* live = nullptr;
    ASSERT_EQ(live, nullptr);
    ringMaster* returned = app->newGame(live);
    ASSERT_NE(nullptr, live);
    EXPECT_EQ(live, returned);
    // The arena's handle is the address of the driver's own slot, not of the local variable passed
    // in.
    EXPECT_EQ(&driver->iRmLive, live->iRmHandle);
    EXPECT_EQ(1, live->iBlObjects.CountItems()) << "one ship";

    ringMaster* current = app->getCurrentRm();
    EXPECT_NE(live, current);
    EXPECT_EQ(current, app->copies().front());
    EXPECT_EQ(1, current->iBlObjects.CountItems());
    EXPECT_TRUE(app->owns(copy[0])) << "window A still draws the old game";

    asks(windowB);
    EXPECT_EQ(current, lentTo(windowB));

    // The test deletes the live arena itself. The application's pointer to the driver is cleared
    // before the driver quits, so that TearDown() does not meet a stale one.
    delete live;
    app->iMoveThread = nullptr;
    driver->Quit();
}

} // namespace

namespace {

// A copy whose input object is a ship of that identifier.
ringMaster* copyWithShip(int16 identifier)
{
    ringMaster* copy = new ringMaster(nullptr);
    // The identifier is overwritten so that two separate copies can stand for the same ship.
    ship* pilot = new ship(2.5f, nullptr);
    pilot->iI16GoId = identifier;
    copy->addObject(pilot, false);
    copy->inputTo(pilot);
    copy->flushObjects();
    return copy;
}

// A report shows as one more message in the application's own queue, which nothing empties because
// no loop runs. Ships 7, 7, 8, 8 must add 1, 0, 1, 0 messages: the identifier decides, as each
// copy has a ship object of its own.
TEST(NewShipReport, FirstCopyOfAnotherShip_ReportsItsShieldsOnceAfterTheOldShipsReports)
{
    HubTestApp app;
    ringMaster* oldShip = copyWithShip(7);
    ringMaster* oldShipLater = copyWithShip(7);
    ringMaster* newShip = copyWithShip(8);
    ringMaster* newShipLater = copyWithShip(8);
    int32 queuedBefore = app.CountQueuedMessages();

    struct Step
    {
        ringMaster* copy;
        int32 reports;
    };
    for (Step step :
         {Step{oldShip, 1}, Step{oldShipLater, 0}, Step{newShip, 1}, Step{newShipLater, 0}}) {
        BMessage message(kMsgNewSnapshot);
        message.AddPointer("ringMaster", step.copy);
        app.newRingMaster(&message);
        EXPECT_EQ(queuedBefore + step.reports, app.CountQueuedMessages());
        queuedBefore = app.CountQueuedMessages();
    }
}

} // namespace
