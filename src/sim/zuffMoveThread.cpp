#include "sim/zuffMoveThread.h"

#include "controls/ReadCommands.h"
#include "controls/keyMapper.h"
#include "platform/app/Application.h"
#include "platform/app/Message.h"
#include "platform/interface/Alert.h"
#include "protocol/ApplicationPost.h"
#include "protocol/MessageCodes.h"
#include "replay/GameRecording.h"
#include "replay/RecordingFile.h"
#include "replay/RecordingInput.h"
#include "replay/RecordingPlayer.h"
#include "replay/RecordingWriter.h"
#include "replay/ReplayFiles.h"
#include "sim/TogetherCommands.h"
#include "sim/TogetherGame.h"
#include "sim/TogetherRecorder.h"
#include "sim/TogetherRound.h"
#include "world/Score.h"
#include "world/WorldDigest.h"
#include "world/gameObject.h"
#include "world/ringMaster.h"

#include <algorithm>
#include <vector>

zuffMoveThread::zuffMoveThread(keyMapper* mapper, NetworkMode mode)
    : BLooper("zuffMoveThread", B_URGENT_PRIORITY, 100), iRmLive(nullptr), iKmKeyMapper(mapper),
      iBtLastMove(0), iBtLastNetUpdate(0), iMsgMove(nullptr), iBQuit(false)
{
    switch (mode) {
    case kClientMode:
        iMsgMove = new BMessage(kMsgClientTick);
        break;
    case kServerMode:
        iMsgMove = new BMessage(kMsgServerTick);
        break;
    case kStandaloneMode:
        iMsgMove = new BMessage(kMsgSimulationTick);
        break;
    default: {
        // Without a tick message the thread never ticks; it still answers its queue.
        BAlert* alert = new BAlert("", "Unknown NetworkMode in zuffMoveThread!", "OK");
        alert->Go();
        break;
    }
    }
}

zuffMoveThread::~zuffMoveThread()
{
    endRecording(nullptr);
    delete iRmLive;
    delete iMsgMove;
}

void zuffMoveThread::replaceLiveArena(ringMaster* arena)
{
    // Only this thread ever held the replaced arena: the application keeps copies, and the
    // objects of every arena reach the live one through the address of iRmLive.
    ringMaster* replaced = iRmLive;
    iRmLive = arena;
    if (replaced != arena)
        delete replaced;
}

void zuffMoveThread::AddGameObject(gameObject* object)
{
    BMessage message(kMsgAddGameObject);
    message.AddPointer("gameObject", object);
    if (PostMessage(&message) != B_OK)
        delete object;
}

void zuffMoveThread::GameObjectReceived(BMessage* message)
{
    void* pointer = nullptr;
    if (message->FindPointer("gameObject", &pointer) != B_OK || pointer == nullptr)
        return;
    gameObject* object = static_cast<gameObject*>(pointer);
    // A stranger could otherwise fill the arena until no tick keeps its period. A game of
    // its own keeps a few dozen objects in play.
    if (iRmLive == nullptr || iRmLive->iBlObjects.CountItems() >= kMostObjectsWithOpponents) {
        // The object was handed to us, so it ends here.
        delete object;
        return;
    }
    // A replay plays what was recorded, a round played together what every player's
    // commands make; the opponent link has no part in either.
    if (iRpPlayer != nullptr || iTgTogether != nullptr) {
        delete object;
        return;
    }
    if (iRwRecording != nullptr) {
        BMessage archive;
        if (object->Archive(&archive, true) == B_OK)
            iRwRecording->objectEntered(archive);
    }
    object->iRingMasterHandle = &iRmLive;
    iRmLive->addObject(object, true);
    iRmLive->flushObjects();
}

void zuffMoveThread::MessageReceived(BMessage* message)
{
    void* pointer = nullptr;
    switch (message->what) {
    case kMsgSimulationTick:
    case kMsgClientTick:
    case kMsgServerTick:
        tick();
        break;
    case kMsgInitArena:
        if (message->FindPointer("ringMaster", &pointer) != B_OK || pointer == nullptr)
            break;
        takeArena(message, static_cast<ringMaster*>(pointer));
        // The first arena starts the chain of ticks, and so does one that follows a replay
        // played to its end, which let the chain run out.
        if (!iBTickQueued && !iBQuit && !iBPaused && iMsgMove != nullptr)
            postTick();
        break;
    case kMsgEndRecording:
        endRecording(message);
        break;
    case kMsgReplaySpeed: {
        int32 speed = 1;
        if (message->FindInt32("speed", &speed) == B_OK)
            setReplaySpeed(speed);
        break;
    }
    case kMsgKeyMap:
        if (message->FindPointer("keyMapper", &pointer) == B_OK)
            iKmKeyMapper = static_cast<keyMapper*>(pointer);
        break;
    case kMsgAddGameObject:
        GameObjectReceived(message);
        break;
    case kMsgPause: {
        bool paused = false;
        if (message->FindBool("paused", &paused) == B_OK)
            setPaused(paused);
        break;
    }
    case kMsgStopTicking:
        iBQuit = true;
        endRecording(nullptr);
        BLooper::MessageReceived(message);
        break;
    default:
        BLooper::MessageReceived(message);
        break;
    }
}

void zuffMoveThread::setPaused(bool paused)
{
    if (paused == iBPaused)
        return;
    iBPaused = paused;
    if (paused)
        return;
    iBtLastMove = system_time();
    // A round played together goes on from the resume, as if it had begun that much later.
    if (iTgTogether != nullptr)
        iBtRoundStart = iBtLastMove - static_cast<bigtime_t>(iTgTogether->now()) * kTickPeriod;
    if (!iBTickQueued && !iBQuit && iRmLive != nullptr && iMsgMove != nullptr)
        postTick();
}

void zuffMoveThread::postTick()
{
    iBTickQueued = PostMessage(iMsgMove) == B_OK;
}

void zuffMoveThread::tick()
{
    iBTickQueued = false;
    // A pause lets the chain run out here; the resume starts it again. A replay played to
    // its end stands still until the next game.
    if (iBQuit || iBPaused || iRmLive == nullptr || (iRpPlayer != nullptr && iBReplayEnded))
        return;
    if (iTgTogether != nullptr) {
        togetherTick();
        postTick();
        return;
    }

    // A replay at speed N steps N recorded ticks a period; the world's clock takes the
    // recorded starts either way.
    bigtime_t period = iRpPlayer != nullptr ? kTickPeriod / iIReplaySpeed : kTickPeriod;
    bigtime_t now = system_time();
    if (now - iBtLastMove >= period) {
        iBtLastMove = now;
    } else {
        snooze(period - (now - iBtLastMove));
        iBtLastMove = system_time();
    }

    if (iRpPlayer != nullptr)
        replayTick();
    else
        liveTick();

    publishSnapshot();

    if (iRpPlayer == nullptr && now - iBtLastNetUpdate > kNetworkUpdatePeriod) {
        iRmLive->netUpdateObjects();
        iBtLastNetUpdate = now;
    }

    if (iRpPlayer == nullptr || !iBReplayEnded)
        postTick();
}

void zuffMoveThread::publishSnapshot()
{
    ringMaster* snapshot = new ringMaster(*iRmLive);
    snapshot->iSsStamp.iBtTickStart = iBtLastMove;
    snapshot->iSsStamp.iI64Tick = ++iI64TicksOfArena;
    snapshot->iSsStamp.iIGame = iIArenasTaken;
    BMessage published(kMsgNewSnapshot);
    published.AddPointer("ringMaster", snapshot);
    if (be_app == nullptr || be_app->PostMessage(&published) != B_OK)
        delete snapshot; // nobody took it
}

void zuffMoveThread::togetherTick()
{
    bigtime_t due = iBtRoundStart + static_cast<bigtime_t>(iTgTogether->now()) * kTickPeriod;
    bigtime_t now = system_time();
    if (now < due) {
        snooze(due - now);
        now = system_time();
    } else if (now - due > kMostCatchUp * kTickPeriod) {
        // Late by more than a few ticks (a wait, a slow moment): the round's schedule moves
        // on, so that the game never races through a long stretch to catch up.
        iBtRoundStart += now - due - kMostCatchUp * kTickPeriod;
    }

    if (iTgTogether->waitingFor() >= 0) {
        // The keys are not read: what is held when the round goes on is what counts.
        reportTogether();
        snooze(kWaitingLook);
        return;
    }
    iBtLastMove = now;
    ReadCommands local;
    if (iKmKeyMapper != nullptr)
        iKmKeyMapper->poll(local, KeyStateReader::Simulation);
    pollGamepad(local);
    iTgTogether->step(local.read());
    if (iTrRecorder != nullptr)
        iTrRecorder->record(iTgTogether->now());
    publishSnapshot();
    reportTogether();
}

void zuffMoveThread::reportTogether()
{
    int32 waiting = iTgTogether->waitingFor();
    int32 parted = iTrRound->iTcCommands->partedAt();
    bool over = iTgTogether->roundOver();
    if (waiting == iIReportedWaiting && parted == iIReportedTogetherParting &&
        over == iBReportedRoundOver)
        return;
    iIReportedWaiting = waiting;
    iIReportedTogetherParting = parted;
    iBReportedRoundOver = over;
    BMessage state(kMsgTogetherState);
    state.AddInt32("waiting", waiting);
    state.AddInt32("parted", parted);
    state.AddBool("round over", over);
    postToApplication(&state);
}

void zuffMoveThread::liveTick()
{
    iRmLive->iWsSources.iWcClock.beginTick(iBtLastMove);
    RecordingInput input(*iRmLive);
    if (iRmLive->iGoInput != nullptr && iKmKeyMapper != nullptr)
        iKmKeyMapper->poll(input, KeyStateReader::Simulation);
    pollGamepad(input);
    if (iRwRecording != nullptr)
        iRwRecording->tickBegun(iBtLastMove, input.received());
    iRmLive->collideObjects();
    iRmLive->moveObjects();
    if (iRwRecording != nullptr)
        iRwRecording->tickStepped(iRwRecording->digestDue() ? worldDigest(*iRmLive) : 0);
}

void zuffMoveThread::replayTick()
{
    // The keys and the gamepad are still read, so that taps made meanwhile do not act in the
    // next game and the gamepad's Back button asks for a new game; they fly nothing.
    RecordingInput nowhere(*iRmLive, false);
    if (iKmKeyMapper != nullptr)
        iKmKeyMapper->poll(nowhere, KeyStateReader::Simulation);
    pollGamepad(nowhere);

    iRpPlayer->step(*iRmLive);
    if (iRpPlayer->done()) {
        iRpPlayer->checkEnd(*iRmLive);
        iBReplayEnded = true;
        reportReplay(true);
    } else if (iRpPlayer->partedAt() >= 0 && iIReportedParting < 0) {
        reportReplay(false);
    }
}

void zuffMoveThread::reportReplay(bool ended)
{
    BMessage state(kMsgReplayState);
    state.AddInt32("speed", iIReplaySpeed);
    state.AddBool("ended", ended);
    state.AddInt32("parted", iRpPlayer != nullptr ? iRpPlayer->partedAt() : -1);
    iIReportedParting = iRpPlayer != nullptr ? iRpPlayer->partedAt() : -1;
    postToApplication(&state);
}

void zuffMoveThread::setReplaySpeed(int32 speed)
{
    iIReplaySpeed = std::clamp<int32>(speed, 1, kFastestReplay);
}

void zuffMoveThread::takeArena(BMessage* message, ringMaster* arena)
{
    endRecording(nullptr);
    iRpPlayer.reset();
    iGrReplay.reset();
    iTgTogether.reset();
    iTrRecorder.reset();
    iTrRound.reset();
    iIReportedWaiting = -1;
    iIReportedTogetherParting = -1;
    iBReportedRoundOver = false;
    iBReplayEnded = false;
    iIReportedParting = -1;
    iIReplaySpeed = 1;
    replaceLiveArena(arena);
    iIArenasTaken++;
    iI64TicksOfArena = 0;

    void* replay = nullptr;
    if (message->FindPointer("replay", &replay) == B_OK && replay != nullptr) {
        iGrReplay.reset(static_cast<GameRecording*>(replay));
        iRpPlayer = std::make_unique<RecordingPlayer>(*iGrReplay);
        return;
    }
    void* together = nullptr;
    if (message->FindPointer("together", &together) == B_OK && together != nullptr) {
        iTrRound.reset(static_cast<TogetherRound*>(together));
        if (iTrRound->iTcCommands == nullptr) {
            iTrRound.reset();
            return;
        }
        TogetherCommands* commands = iTrRound->iTcCommands.get();
        RecordingWriter::Sink sink = openRecording(message);
        if (sink) {
            int16 firstId = 0;
            message->FindInt16("first id", &firstId);
            iTrRecorder = std::make_unique<TogetherRecorder>(
                *commands, &iRmLive, std::move(sink), gCZuffVersion, firstId,
                iTrRound->iBtWorldStart,
                recordedPlayers{commands->players(), iTrRound->iILocalPlayer, iTrRound->iVNames});
            commands = iTrRecorder.get();
        }
        iTgTogether = std::make_unique<TogetherGame>(&iRmLive, *commands, iTrRound->iILocalPlayer,
                                                     iTrRound->iBtWorldStart);
        iBtRoundStart = iTrRound->iBtLocalStart != 0 ? iTrRound->iBtLocalStart : system_time();
        return;
    }
    RecordingWriter::Sink sink = openRecording(message);
    if (!sink)
        return;
    int16 firstId = 0;
    message->FindInt16("first id", &firstId);
    iRwRecording =
        std::make_unique<RecordingWriter>(std::move(sink), gCZuffVersion, kTickPeriod, firstId);
}

RecordingWriter::Sink zuffMoveThread::openRecording(const BMessage* message)
{
    const char* path = nullptr;
    if (message->FindString("recording", &path) != B_OK || path == nullptr || *path == '\0')
        return nullptr;
    iRfRecordingFile = std::make_unique<RecordingFile>(path);
    RecordingFile* file = iRfRecordingFile.get();
    return [file](std::vector<char>&& bytes) { file->append(std::move(bytes)); };
}

void zuffMoveThread::endRecording(const BMessage* message)
{
    if (iRfRecordingFile == nullptr)
        return;
    if (iRwRecording != nullptr && iRmLive != nullptr)
        iRwRecording->finish(worldDigest(*iRmLive), iRmLive->iGlfScore);
    iRwRecording.reset();
    // A round played together ends where its ticks were last agreed and checked; the
    // recorder still stands between the round and its lock-step.
    if (iTrRecorder != nullptr)
        iTrRecorder->finish();
    // Without the application's word (the driver's own end), the file keeps its name and
    // the folder is left as it is.
    if (message != nullptr) {
        const char* name = nullptr;
        std::string newPath;
        if (message->FindString("path", &name) == B_OK && name != nullptr)
            newPath = name;
        std::vector<std::string> keep;
        const char* kept = nullptr;
        for (int32 i = 0; message->FindString("keep", i, &kept) == B_OK; i++)
            keep.push_back(kept);
        std::string folder = iRfRecordingFile->path();
        folder = folder.substr(0, folder.find_last_of('/'));
        iRfRecordingFile->finish(newPath,
                                 [folder, keep] { pruneRecordings(folder.c_str(), keep); });
    }
    // The file's thread writes what is queued before it ends; that never takes long, and
    // the driver is between two games.
    iRfRecordingFile.reset();
}

void zuffMoveThread::pollGamepad(commandObject& input)
{
    uint32 actions = iGmGamepad.poll(input);
    if ((actions & kGamepadNewGame) != 0) {
        BMessage newGame(kMsgNewGame);
        postToApplication(&newGame);
    }
    // Start is the game window's: a paused driver does not tick, and the press that resumes
    // must still be read.
}
