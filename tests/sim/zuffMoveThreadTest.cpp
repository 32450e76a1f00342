#include "ArenaBuilder.h"
#include "DriverTestKit.h"
#include "Eventually.h"
#include "ScratchDirectory.h"

#include "net/LockStep.h"
#include "platform/app/AppDefs.h"
#include "platform/app/Message.h"
#include "platform/interface/Gamepad.h"
#include "protocol/MessageCodes.h"
#include "replay/RecordingPlayer.h"
#include "replay/RecordingReader.h"
#include "sim/TogetherRound.h"
#include "sim/zuffMoveThread.h"
#include "world/NewGame.h"
#include "world/WorldDigest.h"
#include "world/projectile.h"
#include "world/ringMaster.h"
#include "world/ship.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

const bigtime_t kStart = 1000000;

class DriverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = new SnapshotCollector();
        appThread = std::thread([this] { app->Run(); });
        driver = new Drainable<zuffMoveThread>(nullptr, zuffMoveThread::kStandaloneMode);
        driver->Run();
    }

    void TearDown() override
    {
        driver->PostMessage(kMsgStopTicking);
        if (driver->Lock())
            driver->Quit();
        app->PostMessage(B_QUIT_REQUESTED);
        appThread.join();
        delete app;
        ringMaster::sOlOpponentListener = nullptr;
        ringMaster::sListenerSend = nullptr;
    }

    // An arena with one costly object, handled through the driver's handle; the driver
    // owns it once it is handed over.
    ringMaster* arenaWith(bigtime_t workTime, CostlyObject** made = nullptr)
    {
        ringMaster* arena = new ringMaster(&driver->iRmLive);
        CostlyObject* object =
            putInPlay(*arena, new CostlyObject(&driver->iRmLive, &clock, workTime));
        if (made != nullptr)
            *made = object;
        return arena;
    }

    void init(ringMaster* arena)
    {
        BMessage message(kMsgInitArena);
        message.AddPointer("ringMaster", arena);
        driver->PostMessage(&message);
    }

    // Returns once the driver has handled everything posted to it so far and, while it
    // ticks, one tick more, and the application every snapshot published by then. While
    // the driver ticks, the next tick waits in its queue whenever it handles another
    // message, so the second marker lines up behind a tick.
    void settle()
    {
        EXPECT_TRUE(drain(*driver, driver->markers));
        EXPECT_TRUE(drain(*driver, driver->markers));
        EXPECT_TRUE(drain(*app, app->markers));
    }

    TestClock clock{kStart};
    SnapshotCollector* app = nullptr;
    std::thread appThread;
    Drainable<zuffMoveThread>* driver = nullptr;
    // What objects and hooks running on the driver's thread report; members, since the
    // driver ticks on until TearDown, after a test body's locals are gone.
    std::atomic<int> ticksWithAnotherTickQueued{0};
    std::atomic<bool> objectDeleted{false};
};

TEST_F(DriverTest, TickOrInitWithoutArena_PublishesNothing)
{
    driver->PostMessage(kMsgSimulationTick);
    driver->PostMessage(kMsgInitArena); // no "ringMaster" field
    settle();
    EXPECT_TRUE(app->seen().empty());

    init(arenaWith(0));
    EXPECT_TRUE(app->waitFor(1));
}

TEST_F(DriverTest, TwoInitsInARow_OneChainOfTicks_SecondArenaStepped)
{
    CostlyObject* first = nullptr;
    CostlyObject* second = nullptr;
    ringMaster* firstArena = arenaWith(0, &first);
    ringMaster* secondArena = arenaWith(0, &second);
    second->onMove = [&] {
        // During a tick the next tick message is not posted yet; a second chain would
        // already have one waiting.
        if (driver->CountQueuedMessages() > 0)
            ticksWithAnotherTickQueued++;
    };

    // Both queued before the driver takes the first.
    ASSERT_TRUE(driver->Lock());
    init(firstArena);
    init(secondArena);
    driver->Unlock();
    ASSERT_TRUE(app->waitFor(20));

    EXPECT_EQ(ticksWithAnotherTickQueued.load(), 0);
    for (const SnapshotSeen& seen : app->seen())
        EXPECT_EQ(seen.identifiers, std::vector<int16>{second->iI16GoId});
}

TEST_F(DriverTest, Snapshots_StampedWithTheTicksStartItsNumberAndTheGame)
{
    init(arenaWith(0));
    ASSERT_TRUE(app->waitFor(3));
    init(arenaWith(0));
    ASSERT_TRUE(eventually([&] {
        std::vector<SnapshotSeen> seen = app->seen();
        return !seen.empty() && seen.back().stamp.iIGame == 2 && seen.back().stamp.iI64Tick >= 2;
    }));

    // The ticks of each game are counted from 1, and every tick starts a period after the
    // one before on the real clock, across the new game too.
    std::vector<SnapshotSeen> seen = app->seen();
    int32 game = 1;
    int64 tick = 0;
    for (size_t i = 0; i < seen.size(); i++) {
        SCOPED_TRACE(i);
        const SnapshotStamp& stamp = seen[i].stamp;
        if (stamp.iIGame != game) {
            EXPECT_EQ(game + 1, stamp.iIGame);
            game = stamp.iIGame;
            tick = 0;
        }
        EXPECT_EQ(++tick, stamp.iI64Tick);
        EXPECT_EQ(kStart + static_cast<bigtime_t>(i) * zuffMoveThread::kTickPeriod,
                  stamp.iBtTickStart);
    }
    EXPECT_EQ(2, game);
}

TEST_F(DriverTest, InitReplacingTheLiveArena_FreesTheReplacedOne)
{
    CostlyObject* first = nullptr;
    ringMaster* arena = arenaWith(0, &first);
    first->deleted = &objectDeleted;
    init(arena);
    ASSERT_TRUE(app->waitFor(2));
    EXPECT_FALSE(objectDeleted.load());

    init(arenaWith(0));
    settle();
    EXPECT_TRUE(objectDeleted.load());
}

struct PacingCase
{
    bigtime_t workTime;
    bigtime_t expectedSleep; // 0: none
};

class DriverPacingTest : public DriverTest, public ::testing::WithParamInterface<PacingCase>
{
};

TEST_P(DriverPacingTest, TickWork_SleepsTheRestOfThePeriodOnly)
{
    init(arenaWith(GetParam().workTime));
    ASSERT_TRUE(app->waitFor(12));
    driver->PostMessage(kMsgStopTicking);
    settle();

    std::vector<bigtime_t> sleeps = clock.sleeps();
    if (GetParam().expectedSleep == 0) {
        EXPECT_TRUE(sleeps.empty()) << sleeps.size() << " sleeps, first " << sleeps[0];
    } else {
        ASSERT_GE(sleeps.size(), 10u);
        for (bigtime_t sleep : sleeps)
            EXPECT_EQ(sleep, GetParam().expectedSleep);
    }
}

INSTANTIATE_TEST_SUITE_P(WorkTimes, DriverPacingTest,
                         ::testing::Values(PacingCase{0, 33333}, PacingCase{10000, 23333},
                                           PacingCase{33333, 0}, PacingCase{50000, 0}),
                         [](const ::testing::TestParamInfo<PacingCase>& info) {
                             return "Work" + std::to_string(info.param.workTime) + "us";
                         });

std::mutex sendMutex;
std::vector<bigtime_t> sendTimes;

void recordSend(OpponentListener*, gameObject*)
{
    std::lock_guard<std::mutex> lock(sendMutex);
    sendTimes.push_back(system_time());
}

TEST_F(DriverTest, NetworkUpdates_FirstTickThenOnTheFirstTickPastAQuarterSecond)
{
    CostlyObject* object = nullptr;
    ringMaster* arena = arenaWith(0, &object);
    object->mBNetUpdates = true;
    sendTimes.clear();
    ringMaster::sListenerSend = recordSend;
    ringMaster::sOlOpponentListener = reinterpret_cast<OpponentListener*>(&sendMutex);

    init(arena);
    ASSERT_TRUE(app->waitFor(40));
    driver->PostMessage(kMsgStopTicking);
    settle();

    std::lock_guard<std::mutex> lock(sendMutex);
    ASSERT_GE(sendTimes.size(), 4u);
    EXPECT_EQ(sendTimes[0], kStart);
    // At most every quarter second, and on the first tick (33,333 µs apart) that finds
    // more than that elapsed.
    for (size_t i = 1; i < sendTimes.size(); i++) {
        EXPECT_GT(sendTimes[i] - sendTimes[i - 1], 250000) << "update " << i;
        EXPECT_LE(sendTimes[i] - sendTimes[i - 1], 250000 + 2 * 33333) << "update " << i;
    }
}

TEST_F(DriverTest, AfterQuit_NoFurtherTicks)
{
    init(arenaWith(0));
    ASSERT_TRUE(app->waitFor(3));
    driver->PostMessage(kMsgStopTicking);
    settle();
    size_t published = app->seen().size();
    settle();

    EXPECT_EQ(app->seen().size(), published);
    EXPECT_EQ(driver->CountQueuedMessages(), 0);
}

struct PauseCase
{
    const char* name;
    // Whether the resume comes while the next tick message waits in the queue, rather than
    // after the pause has let the chain run out.
    bool resumeWhileTickQueued;
};

class DriverPauseTest : public DriverTest, public ::testing::WithParamInterface<PauseCase>
{
protected:
    void pause(bool paused)
    {
        BMessage message(kMsgPause);
        message.AddBool("paused", paused);
        driver->PostMessage(&message);
    }

    std::vector<bigtime_t> moveTimes()
    {
        std::lock_guard<std::mutex> guard(movesLock);
        return moves;
    }

    std::mutex movesLock;
    std::vector<bigtime_t> moves; // when each tick moved the object, on the test clock
    std::atomic<size_t> movesBeforeResume{SIZE_MAX - 4}; // until the resume
    std::atomic<bigtime_t> resumedAt{0};
};

TEST_P(DriverPauseTest, PausedThenResumed_NoTickMeanwhile_NextTickAFullPeriodFromTheResume)
{
    // The game stands for five seconds of the clock.
    const bigtime_t pausedFor = 5000000;
    const bigtime_t period = zuffMoveThread::kTickPeriod;
    const bool whileQueued = GetParam().resumeWhileTickQueued;
    CostlyObject* object = nullptr;
    ringMaster* arena = arenaWith(0, &object);
    object->onMove = [&] {
        bool queued = driver->CountQueuedMessages() > 0;
        size_t count = 0;
        {
            std::lock_guard<std::mutex> guard(movesLock);
            moves.push_back(system_time());
            count = moves.size();
        }
        // Only the ticks after the resume that the test waits for, while it posts nothing.
        if (queued && count > movesBeforeResume && count <= movesBeforeResume + 4)
            ticksWithAnotherTickQueued++;
        // Posted during a tick, the pause and the resume come before the next tick message.
        if (whileQueued && count == 3) {
            pause(true);
            clock.advance(pausedFor);
            movesBeforeResume = count;
            resumedAt = clock.now();
            pause(false);
        }
    };
    init(arena);

    if (!whileQueued) {
        ASSERT_TRUE(app->waitFor(3));
        pause(true);
        settle();
        size_t published = app->seen().size();
        size_t moved = moveTimes().size();
        clock.advance(pausedFor);
        settle();
        EXPECT_EQ(app->seen().size(), published) << "a snapshot came while paused";
        EXPECT_EQ(moveTimes().size(), moved) << "a tick ran while paused";
        EXPECT_EQ(driver->CountQueuedMessages(), 0) << "the tick chain went on while paused";
        movesBeforeResume = moved;
        resumedAt = clock.now();
        pause(false);
    }
    ASSERT_TRUE(eventually([&] { return resumedAt.load() != 0; }));
    ASSERT_TRUE(eventually([&] { return moveTimes().size() >= movesBeforeResume + 4; }));
    driver->PostMessage(kMsgStopTicking);
    settle();

    // No jump and no burst to make up for the pause: the first tick comes a whole period
    // after the resume, and each one after it a period after the one before.
    std::vector<bigtime_t> times = moveTimes();
    for (size_t i = movesBeforeResume; i < times.size(); i++) {
        bigtime_t previous = i == movesBeforeResume ? resumedAt.load() : times[i - 1];
        EXPECT_EQ(times[i] - previous, period) << "tick " << i - movesBeforeResume;
    }
    EXPECT_EQ(ticksWithAnotherTickQueued.load(), 0) << "the resume started a second chain";
}

INSTANTIATE_TEST_SUITE_P(Resumes, DriverPauseTest,
                         ::testing::Values(PauseCase{"AfterTheChainRanOut", false},
                                           PauseCase{"WhileTheTickWaits", true}),
                         [](const ::testing::TestParamInfo<PauseCase>& info) {
                             return info.param.name;
                         });

TEST_F(DriverTest, ReceivedObjectWithNetUpdates_ReplacesItsNamesakeBeforeTheNextTick)
{
    CostlyObject* listed = nullptr;
    ringMaster* arena = arenaWith(0, &listed);
    listed->deleted = &objectDeleted;
    init(arena);
    ASSERT_TRUE(app->waitFor(2));

    CostlyObject* received = new CostlyObject(nullptr, nullptr, 0);
    received->iI16GoId = listed->iI16GoId;
    received->mBNetUpdates = true;
    received->setLocation(7, 0, 0);
    driver->AddGameObject(received);

    settle();
    EXPECT_TRUE(objectDeleted.load());
    std::vector<SnapshotSeen> seen = app->seen();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().identifiers, std::vector<int16>{received->iI16GoId});
    EXPECT_FLOAT_EQ(seen.back().xs[0], 7.0f);
}

TEST_F(DriverTest, ReceivedObjectBeforeAnyArena_IsDropped)
{
    CostlyObject* received = new CostlyObject(nullptr, nullptr, 0);
    received->deleted = &objectDeleted;
    driver->AddGameObject(received);
    settle();
    EXPECT_TRUE(objectDeleted.load());
}

TEST_F(DriverTest, ReceivedObjectIntoAFullArena_IsDropped)
{
    ringMaster* arena = arenaWith(0);
    while (arena->iBlObjects.CountItems() < zuffMoveThread::kMostObjectsWithOpponents)
        putInPlay(*arena, new CostlyObject(&driver->iRmLive, &clock, 0));
    init(arena);
    ASSERT_TRUE(app->waitFor(2));

    CostlyObject* received = new CostlyObject(nullptr, nullptr, 0);
    received->deleted = &objectDeleted;
    driver->AddGameObject(received);
    settle();
    EXPECT_TRUE(objectDeleted.load());
}

TEST_F(DriverTest, KeyMapMessage_WithoutPointer_KeepsTheMapper)
{
    keyMapper* fake = reinterpret_cast<keyMapper*>(&sendMutex);
    BMessage message(kMsgKeyMap);
    message.AddPointer("keyMapper", fake);
    driver->PostMessage(&message);
    driver->PostMessage(kMsgKeyMap);
    settle();
    ASSERT_TRUE(driver->Lock());
    EXPECT_EQ(driver->iKmKeyMapper, fake);
    driver->Unlock();
}

// The arena's input object records the commands it is sent on the driver's thread.
class DriverGamepadTest : public DriverTest
{
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        set_gamepad_connected(true);
    }
    void TearDown() override
    {
        set_gamepad_connected(false);
        DriverTest::TearDown();
    }

    void startWithRecordingInput()
    {
        CostlyObject* input = nullptr;
        ringMaster* arena = arenaWith(0, &input);
        input->onCommand = [this](unsigned char command) {
            std::lock_guard<std::mutex> lock(commandsMutex);
            commands += static_cast<char>(command);
        };
        arena->inputTo(input);
        init(arena);
    }

    std::string commandsSoFar()
    {
        std::lock_guard<std::mutex> lock(commandsMutex);
        return commands;
    }

    // A new game recorded by the driver while the gamepad turns and fires, for at least
    // that many ticks, with a ship from the network entering it when asked; then its end.
    void recordGame(size_t ticks, bool withVisitor)
    {
        set_gamepad_axis(B_GAMEPAD_LEFT_X, 20000);
        set_gamepad_button(B_GAMEPAD_A, true);
        BMessage message(kMsgInitArena);
        message.AddPointer("ringMaster", newGameArena(&driver->iRmLive, kFirstId));
        message.AddInt16("first id", kFirstId);
        message.AddString("recording", recordingPath());
        const size_t before = app->seen().size();
        driver->PostMessage(&message);
        ASSERT_TRUE(app->waitFor(before + ticks / 3));
        if (withVisitor) {
            ship* visitor = new ship(2.5f, nullptr);
            visitor->setLocation(12, 0, 0);
            visitor->setMom(-0.1f, 0, 0);
            visitor->iI16GoId = 2500;
            visitor->mBNetUpdates = true;
            driver->AddGameObject(visitor);
        }
        ASSERT_TRUE(app->waitFor(before + ticks));
        driver->PostMessage(kMsgEndRecording);
        settle();
        set_gamepad_axis(B_GAMEPAD_LEFT_X, 0);
    }
    std::string recordingPath() const { return recordings.file("game.replay"); }

    static constexpr int16 kFirstId = 41;
    ScratchDirectory recordings;
    std::mutex commandsMutex;
    std::string commands;
};

TEST_F(DriverGamepadTest, StickHeldAndAPressed_ShipGetsThrustAndFireEveryTick)
{
    set_gamepad_axis(B_GAMEPAD_LEFT_Y, -32768);
    set_gamepad_button(B_GAMEPAD_A, true);
    startWithRecordingInput();
    settle();
    settle();

    std::string seen = commandsSoFar();
    ASSERT_GE(seen.size(), 4u) << "fewer than two ticks' commands: '" << seen << "'";
    EXPECT_EQ(std::string::npos, seen.find_first_not_of("WF")) << seen;
    EXPECT_EQ("WF", seen.substr(0, 2));
}

TEST_F(DriverGamepadTest, BackPressed_AsksTheApplicationForOneNewGame)
{
    startWithRecordingInput();
    settle();
    set_gamepad_button(B_GAMEPAD_BACK, true);
    set_gamepad_button(B_GAMEPAD_BACK, false);
    settle();
    settle();

    EXPECT_EQ(1, app->countOf(kMsgNewGame));
    EXPECT_EQ("", commandsSoFar());
}

} // namespace

// A game the driver records, with an object from the network entering it, plays back to
// the same world: every digest of its recording holds, to the end.
TEST_F(DriverGamepadTest, RecordedGameWithANetworkObject_PlaysBackToTheSameWorld)
{
    recordGame(1100, true);
    recordingRead read = readRecordingFile(recordingPath().c_str());
    ASSERT_EQ(read.iRefusal, recordingRefusal::kNone) << read.iSWhy;
    const GameRecording& recording = read.iRecording;
    EXPECT_TRUE(recording.iBEnded);
    EXPECT_EQ(recording.iI16FirstId, kFirstId);
    ASSERT_GE(recording.iVTicks.size(), 1000u);
    ASSERT_EQ(recording.iVObjects.size(), 1u);
    EXPECT_GT(recording.iVObjects[0].iITick, 0);
    std::string commands;
    for (const recordedTick& tick : recording.iVTicks)
        commands += tick.iSCommands;
    EXPECT_NE(commands.find('F'), std::string::npos) << "the gamepad's fire was recorded";

    RecordingPlayer player(recording);
    ringMaster* replayed = nullptr;
    replayed = player.newArena(&replayed);
    while (!player.done())
        player.step(*replayed);
    player.checkEnd(*replayed);
    EXPECT_GE(player.checks(), 3);
    EXPECT_EQ(player.checksHeld(), player.checks());
    EXPECT_EQ(player.partedAt(), -1);
    delete replayed;
}

// A recording handed to the driver plays through it to its end, which the application is
// told of; the gamepad flies nothing meanwhile, and the next game ticks again.
TEST_F(DriverGamepadTest, ReplayHandedOver_PlaysToItsEndThenTheNextGameTicks)
{
    recordGame(400, false);
    recordingRead read = readRecordingFile(recordingPath().c_str());
    ASSERT_EQ(read.iRefusal, recordingRefusal::kNone) << read.iSWhy;
    BMessage replay(kMsgInitArena);
    replay.AddPointer("ringMaster", newGameArena(&driver->iRmLive, kFirstId));
    replay.AddPointer("replay", new GameRecording(std::move(read.iRecording)));
    driver->PostMessage(&replay);
    ASSERT_TRUE(eventually([&] { return app->countOf(kMsgReplayState) >= 1; }));
    settle();
    ASSERT_TRUE(driver->Lock());
    EXPECT_TRUE(driver->isReplaying());
    driver->Unlock();
    const size_t atTheEnd = app->seen().size();
    settle();
    EXPECT_EQ(app->seen().size(), atTheEnd) << "a replay at its end stands still";

    init(arenaWith(0));
    EXPECT_TRUE(app->waitFor(app->seen().size() + 3)) << "the next game ticks";
}

namespace {

// The driver's part in a round played together with one other player, whose commands the
// test hands to the lock-step as the link would, from its own thread; the local player
// holds the gamepad's fire button.
class DriverTogetherTest : public DriverGamepadTest
{
protected:
    // Recorded into the file at recording, when one is named, with the players' names.
    void startRound(const std::string& recording = "", const std::vector<std::string>& names = {})
    {
        set_gamepad_button(B_GAMEPAD_A, true);
        BMessage message(kMsgInitArena);
        message.AddPointer("ringMaster", newTogetherArena(&driver->iRmLive, kFirstId, 2, 0));
        message.AddPointer("together", new TogetherRound{lockStep, 0, kWorldStart, 0, names});
        if (!recording.empty()) {
            message.AddString("recording", recording);
            message.AddInt16("first id", kFirstId);
        }
        driver->PostMessage(&message);
    }

    // Waits until the driver has said `count` times that it waits for player 1.
    bool waitedFor(int count)
    {
        return eventually([&] {
            int waits = 0;
            for (const BMessage& state : app->messagesWith(kMsgTogetherState)) {
                int32 waiting = -1;
                state.FindInt32("waiting", &waiting);
                waits += waiting == 1;
            }
            return waits >= count;
        });
    }

    // The world after `ticks` ticks with each player's commands as given from the tick
    // after the input delay on.
    uint64 referenceAfter(int32 ticks, const std::string& own, const std::string& others)
    {
        ringMaster* live = nullptr;
        std::unique_ptr<ringMaster> arena(newTogetherArena(&live, kFirstId, 2, 0));
        live = arena.get();
        for (int32 tick = 0; tick < ticks; tick++) {
            std::vector<std::string> commands(2);
            if (tick >= lockStep->inputDelay())
                commands = {own, others};
            live->iWsSources.iWcClock.beginTick(kWorldStart + tick * zuffMoveThread::kTickPeriod);
            live->playerCommands(commands);
            live->collideObjects();
            live->moveObjects();
        }
        return worldDigest(*live);
    }

    static constexpr bigtime_t kWorldStart = 40000000;
    std::shared_ptr<LockStep> lockStep = std::make_shared<LockStep>(2, 0, 2);
};

} // namespace

// The round steps both players' commands; without the other player's it goes on as far as
// a rollback reaches back and then waits, posting nothing more; once they come it goes back,
// steps them, and shows the world those commands make.
TEST_F(DriverTogetherTest, OtherPlayersCommandsLate_WaitsAtTheHistorysReachThenStepsThem)
{
    startRound();
    ASSERT_TRUE(waitedFor(1));
    settle();
    // Ticks 0 and 1 are everyone's empty ones; 16 more may be predicted.
    const size_t reach = 2 + LockStep::kMostBehind;
    ASSERT_EQ(app->seen().size(), reach);
    settle();
    EXPECT_EQ(app->seen().size(), reach) << "a waiting round steps nothing";
    ASSERT_TRUE(driver->Lock());
    EXPECT_TRUE(driver->isTogether());
    driver->Unlock();

    const int32 heardThrough = 39;
    for (int32 tick = 2; tick <= heardThrough; tick++)
        lockStep->arrived(1, tick, "4F");
    ASSERT_TRUE(waitedFor(2));
    settle();
    std::vector<SnapshotSeen> seen = app->seen();
    ASSERT_EQ(seen.size(), static_cast<size_t>(heardThrough + 1 + LockStep::kMostBehind));
    std::string own;
    ASSERT_TRUE(lockStep->ownCommands(lockStep->ownNewest(), &own));
    EXPECT_EQ(own, "F") << "the gamepad's fire, read as the local player's";
    const SnapshotSeen& afterForty = seen[heardThrough];
    ASSERT_EQ(afterForty.stamp.iI64Tick, heardThrough + 1);
    EXPECT_EQ(afterForty.digest, referenceAfter(heardThrough + 1, "F", "4F"));

    // Every player's shots, the local one's and the other's.
    ASSERT_TRUE(driver->Lock());
    int shotsOf[2] = {0, 0};
    for (int32 i = 0; i < driver->iRmLive->iBlObjects.CountItems(); i++) {
        auto* shot = dynamic_cast<projectile*>(
            static_cast<gameObject*>(driver->iRmLive->iBlObjects.ItemAt(i)));
        if (shot != nullptr && shot->iIShooter >= 0 && shot->iIShooter < 2)
            shotsOf[shot->iIShooter]++;
    }
    driver->Unlock();
    EXPECT_GT(shotsOf[0], 0);
    EXPECT_GT(shotsOf[1], 0);
}

// A round the driver records from the commands agreed: the recording names the players and
// the local one, holds the ticks through the last check before the other player went
// quiet, and, handed back to the driver as a replay, plays to the world those commands
// make, every check holding.
TEST_F(DriverTogetherTest, RecordedRound_PlaysBackToTheWorldItStepped)
{
    startRound(recordingPath(), {"Ann", "Bea"});
    // The other player's commands as the link hands them in, no further ahead than the
    // lock-step takes them.
    const int32 heardThrough = 219;
    int32 next = 2;
    ASSERT_TRUE(eventually([&] {
        while (next <= heardThrough &&
               lockStep->arrived(1, next, "4F") == LockStep::Arrival::kTaken)
            next++;
        return next > heardThrough;
    }));
    ASSERT_TRUE(app->waitFor(static_cast<size_t>(heardThrough + 1 + LockStep::kMostBehind)));
    driver->PostMessage(kMsgEndRecording);
    settle();

    recordingRead read = readRecordingFile(recordingPath().c_str());
    ASSERT_EQ(read.iRefusal, recordingRefusal::kNone) << read.iSWhy;
    const GameRecording& recording = read.iRecording;
    EXPECT_TRUE(recording.iBEnded);
    EXPECT_EQ(recording.iIPlayers, 2);
    EXPECT_EQ(recording.iILocalPlayer, 0);
    EXPECT_EQ(recording.iVNames, (std::vector<std::string>{"Ann", "Bea"}));
    EXPECT_EQ(recording.iI16FirstId, kFirstId);
    EXPECT_EQ(recording.iBtFirstTick, kWorldStart);
    // Agreed through tick 219: the last check after them is after 210 ticks.
    const int32 recorded = heardThrough + 1 - (heardThrough + 1) % LockStep::kDigestEvery;
    ASSERT_EQ(static_cast<int32>(recording.iVTicks.size()), recorded);
    EXPECT_EQ(recording.iMDigests.size(), static_cast<size_t>(recorded / LockStep::kDigestEvery));

    BMessage replay(kMsgInitArena);
    replay.AddPointer("ringMaster", newRecordedArena(&driver->iRmLive, recording));
    replay.AddPointer("replay", new GameRecording(recording));
    driver->PostMessage(&replay);
    BMessage faster(kMsgReplaySpeed);
    faster.AddInt32("speed", zuffMoveThread::kFastestReplay);
    driver->PostMessage(&faster);
    ASSERT_TRUE(eventually([&] {
        for (const BMessage& state : app->messagesWith(kMsgReplayState)) {
            bool ended = false;
            if (state.FindBool("ended", &ended) == B_OK && ended)
                return true;
        }
        return false;
    }));
    settle();
    int32 parted = 0;
    ASSERT_EQ(app->messagesWith(kMsgReplayState).back().FindInt32("parted", &parted), B_OK);
    EXPECT_EQ(parted, -1);
    ASSERT_TRUE(driver->Lock());
    EXPECT_EQ(worldDigest(*driver->iRmLive), referenceAfter(recorded, "F", "4F"));
    driver->Unlock();
}
