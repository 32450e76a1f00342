#include "app/zuffApp.h"

#include "app/OwnFiles.h"
#include "app/WidgetWindows.h"
#include "controls/keyConfigWindow.h"
#include "controls/keyMapper.h"
#include "display/zuffControlWindow.h"
#include "display/zuffWindow.h"
#include "platform/app/AppDefs.h"
#include "platform/interface/FilePanel.h"
#include "platform/interface/WidgetDrawing.h"
#include "protocol/MessageCodes.h"
#include "replay/GameRecording.h"
#include "sim/zuffMoveThread.h"
#include "sound/soundThread.h"
#include "world/NewGame.h"
#include "world/gameObject.h"
#include "world/ringMaster.h"

#include <ctime>

namespace {

const char* const kSignature = "application/quellorbs";
// How long shutdown waits for another loop's lock before it lets this application's queue be
// worked off and asks again.
const bigtime_t kLoopLockPatience = 250000;

// The panel's first frame waits until the game windows are made: drawn before, it would
// hold up the making of their windows and GL contexts and so their first frames.
class WidgetDrawingHeld
{
public:
    WidgetDrawingHeld() { hold_widget_drawing(true); }
    ~WidgetDrawingHeld() { hold_widget_drawing(false); }
    WidgetDrawingHeld(const WidgetDrawingHeld&) = delete;
    WidgetDrawingHeld& operator=(const WidgetDrawingHeld&) = delete;
};

} // namespace

// Locks the loop within the patience, asks it, and quits it if it agrees.
zuffApp::LoopEnding zuffApp::askToQuit(BLooper* loop, bigtime_t patience)
{
    status_t locked = loop->LockWithTimeout(patience);
    if (locked == B_TIMED_OUT)
        return LoopEnding::kBusy;
    if (locked != B_OK)
        return LoopEnding::kRefused;
    if (!loop->QuitRequested()) {
        loop->Unlock();
        return LoopEnding::kRefused;
    }
    loop->Quit();
    return LoopEnding::kEnded;
}

zuffApp::zuffApp()
    : BApplication(kSignature), iMoveThread(nullptr), iSoundThread(nullptr), iRmCurrent(nullptr),
      iKeyMapper(nullptr), iControlWindow(nullptr), iKeyConfigWindow(nullptr),
      iFpLoadWindowConfig(nullptr), iFpSaveWindowConfig(nullptr), iFpOpenKeyConfig(nullptr),
      iFpSaveKeyConfig(nullptr), iOlListener(nullptr)
{
}

zuffApp::~zuffApp()
{
    // Every loop that read the key maps has ended by now; the copies go with iAcCopies.
    while (!iLZuffWindows.IsEmpty())
        delete static_cast<windowRecord*>(iLZuffWindows.RemoveItem(static_cast<int32>(0)));
    for (int32 i = 0; i < iLKeyMappers.CountItems(); i++)
        delete static_cast<keyMapper*>(iLKeyMappers.ItemAt(i));
}

thread_id zuffApp::Run()
{
    // Before anything of this run writes, so that only what earlier runs left can go.
    removeLeftoverTemporaries(std::time(nullptr));
    iPoOptions.load();
    {
        WidgetDrawingHeld untilGameWindowsAreMade;
        doAppFileStuff();
        loadPrefs();
    }
    if (iKeyConfigWindow != nullptr) {
        BMessage keys(kMsgKeyMap);
        keys.AddPointer("keyMapper", iKeyMapper);
        iKeyConfigWindow->PostMessage(&keys);
    }

    iMoveThread = new zuffMoveThread(iKeyMapper, zuffMoveThread::kStandaloneMode);
    iMoveThread->Run();
    iOpLink.listen(iMoveThread);
    ringMaster* live = nullptr;
    if (iClOptions.iSReplay.empty() || !watchReplay(iClOptions.iSReplay.c_str())) {
        newGame(live);
        initZuffMoveThread(live);
    }

    iSoundThread = new soundThread();
    iSoundThread->Run();
    gameObject::setSoundThread(iSoundThread);
    iOpLink.start();
    iTpTogether.start(iClOptions);
    iPoOptions.started();

    return BApplication::Run();
}

void zuffApp::MessageReceived(BMessage* message)
{
    switch (message->what) {
    case kMsgNewSnapshot:
    case kMsgSnapshotRequest:
    case kMsgReleaseSnapshot:
    case kMsgObjectsRemoved:
    case kMsgScore:
    case kMsgShields:
    case kMsgNewGame:
    case kMsgNewGameWindow:
    case kMsgGameWindowClosing:
    case kMsgConnect:
    case kMsgShowKeyConfig:
    case kMsgOpenKeyConfig:
    case kMsgKeyMap:
    case kMsgSaveKeyConfig:
    case kMsgSaveKeyConfigAs:
    case kMsgSaveWindowConfig:
    case kMsgWindowArchive:
    case kMsgLoadWindowConfig:
    case kMsgShowHighScores:
    case kMsgShowOptions:
    case kMsgChangeOptions:
    case kMsgTogglePause:
    case kMsgWatchReplay:
    case kMsgReplayState:
    case kMsgReplaySpeed:
    case kMsgTogetherEvent:
    case kMsgTogetherState:
    case kMsgShowTogether:
    case kMsgTogetherAsk:
    case kMsgTogetherFound:
    case kMsgOfferSaveAgain:
    case B_SAVE_REQUESTED:
        break;
    default:
        BApplication::MessageReceived(message);
        return;
    }

    Lock();
    switch (message->what) {
    case kMsgNewSnapshot:
        newRingMaster(message);
        break;
    case kMsgSnapshotRequest:
        ringMasterRequested(message);
        break;
    case kMsgReleaseSnapshot:
        doneWithRingMaster(message);
        break;
    case kMsgObjectsRemoved:
        watchGameEnd(message);
        forwardToZuffWindows(message);
        break;
    case kMsgScore:
        watchGameEnd(message);
        // A score of the game just replaced would put the old total back on the panel.
        if (iGameOverWatch.reportsAreOfThisGame())
            passToControlWindow(message);
        break;
    case kMsgShields:
        passToControlWindow(message);
        break;
    case kMsgNewGame:
        newGame();
        break;
    case kMsgNewGameWindow:
        anotherZuffWindow();
        break;
    case kMsgGameWindowClosing:
        removeZuffWindow(message);
        break;
    case kMsgConnect:
        NetConnect();
        break;
    case kMsgShowKeyConfig:
        showKeyConfigWindow();
        break;
    case kMsgOpenKeyConfig:
        initOpenKeyConfig();
        break;
    case kMsgKeyMap:
    case kMsgSaveKeyConfig:
        newKeyMapper(message);
        saveKeyConfig();
        break;
    case kMsgSaveKeyConfigAs:
        newKeyMapper(message);
        saveKeyConfigAs();
        break;
    case kMsgSaveWindowConfig:
        initSaveWindowConfig();
        break;
    case kMsgWindowArchive:
        saveZuffWindowConfig(message);
        break;
    case kMsgLoadWindowConfig:
        initLoadWindowConfig();
        break;
    case kMsgShowHighScores:
        showHighScores();
        break;
    case kMsgShowOptions:
        iPoOptions.showWindow();
        break;
    case kMsgChangeOptions:
        iPoOptions.change(*message);
        break;
    case kMsgTogglePause:
        togglePause();
        break;
    case kMsgWatchReplay: {
        const char* path = nullptr;
        if (message->FindString("path", &path) == B_OK && path != nullptr)
            watchReplay(path);
        break;
    }
    case kMsgReplayState:
        replayReported(message);
        break;
    case kMsgReplaySpeed:
        replaySpeedAsked(message);
        break;
    case kMsgTogetherEvent:
        iTpTogether.sessionReported();
        break;
    case kMsgTogetherState:
        iTpTogether.driverReported(*message);
        break;
    case kMsgShowTogether:
        iTpTogether.showWindow();
        break;
    case kMsgTogetherAsk:
        iTpTogether.windowAsked(*message);
        break;
    case kMsgTogetherFound:
        iTpTogether.gamesFound();
        break;
    case B_SAVE_REQUESTED:
        saveRequested(message);
        break;
    case kMsgOfferSaveAgain:
        offerSaveAgain(message);
        break;
    default:
        break;
    }
    Unlock();
}

ringMaster* zuffApp::newGame(ringMaster*& live)
{
    if (iMoveThread == nullptr)
        return nullptr;
    endGameInPlay();
    // Each game's identifiers go on from the last game's ship, so that a copy of the last
    // game never shows the new game's ship.
    iI16NextFirstId = iI16LastShipId;
    iSNextRecording = newRecordingPath();
    iBRecordingGame = !iSNextRecording.empty();
    ringMaster* arena = newGameArena(&iMoveThread->iRmLive, iI16LastShipId);
    iOpLink.install();
    return beginGame(arena, live);
}

ringMaster* zuffApp::beginGame(ringMaster* arena, ringMaster*& live)
{
    iI16LastShipId = arena->iGoInput->iI16GoId;
    if (iBWatchingReplay)
        iGameOverWatch.newReplay(iI16LastShipId);
    else
        iGameOverWatch.newGame(iI16LastShipId);

    // The windows draw a copy until the driver's first snapshot of the new game comes in:
    // the arena itself belongs to the driver from 'init' on.
    iAcCopies.gameBegun(*arena);
    live = arena;
    return arena;
}

void zuffApp::newGame()
{
    if (iTpTogether.newGameAsked())
        return;
    // A new game is there to be played.
    setPaused(false, false);
    ringMaster* live = nullptr;
    if (newGame(live) == nullptr)
        return;
    initZuffMoveThread(live);
    // The arena reports its score only when it grows, so the panel would keep the last
    // game's total until the first rock of this one breaks.
    BMessage score(kMsgScore);
    score.AddFloat("score", 0);
    passToControlWindow(&score);
}

void zuffApp::initZuffMoveThread(ringMaster* arena)
{
    if (iMoveThread == nullptr)
        return;
    BMessage init(kMsgInitArena);
    init.AddPointer("ringMaster", arena);
    init.AddInt16("first id", iI16NextFirstId);
    if (iGrNextReplay != nullptr)
        init.AddPointer("replay", iGrNextReplay.release());
    else if (!iSNextRecording.empty())
        init.AddString("recording", iSNextRecording);
    iSNextRecording.clear();
    if (iMoveThread->PostMessage(&init) != B_OK) {
        void* replay = nullptr;
        if (init.FindPointer("replay", &replay) == B_OK)
            delete static_cast<GameRecording*>(replay);
    }
    tellWindowsOfReplay();
}

ringMaster* zuffApp::getCurrentRm()
{
    return iRmCurrent;
}

void zuffApp::passToControlWindow(BMessage* message)
{
    // The panel closes itself before its quit request reaches the application.
    postIfAlive(iControlWindow, message);
}

bool zuffApp::postIfAlive(BLooper* looper, BMessage* message)
{
    // Looked up by address, so that a window that closed while its request was on the way
    // is not touched; never waits, so a busy window does not hold the hub up.
    return looper != nullptr && BLooper::PostMessageIfAlive(looper, message) == B_OK;
}

bool zuffApp::deferQuitRequest()
{
    PostMessage(B_QUIT_REQUESTED);
    return false;
}

zuffApp::LoopEnding zuffApp::endSoundPlayer()
{
    if (iSoundThread == nullptr)
        return LoopEnding::kEnded;
    // While the driver is held between two ticks, no game object can be on its way to the
    // sound player that is about to go.
    if (iMoveThread != nullptr && iMoveThread->LockWithTimeout(kLoopLockPatience) != B_OK)
        return LoopEnding::kBusy;
    gameObject::setSoundThread(nullptr);
    LoopEnding ending = askToQuit(iSoundThread, B_INFINITE_TIMEOUT);
    if (ending == LoopEnding::kEnded)
        iSoundThread = nullptr;
    else
        gameObject::setSoundThread(iSoundThread);
    if (iMoveThread != nullptr)
        iMoveThread->Unlock();
    return ending;
}

zuffApp::LoopEnding zuffApp::endDriver()
{
    if (iMoveThread == nullptr)
        return LoopEnding::kEnded;
    LoopEnding ending = askToQuit(iMoveThread, kLoopLockPatience);
    // Nothing may reach the driver once it is gone (a late 'nwgm' would).
    if (ending == LoopEnding::kEnded)
        iMoveThread = nullptr;
    return ending;
}

zuffApp::LoopEnding zuffApp::endKeyConfigWindow()
{
    // The window is not asked: it only hides when the player closes it.
    return endHidingWindow(iKeyConfigWindow, kLoopLockPatience) ? LoopEnding::kEnded
                                                                : LoopEnding::kBusy;
}

zuffApp::LoopEnding zuffApp::endHighScoreWindow()
{
    return iSkScores.endWindow(kLoopLockPatience) ? LoopEnding::kEnded : LoopEnding::kBusy;
}

zuffApp::LoopEnding zuffApp::endOptionsWindow()
{
    return iPoOptions.endWindow(kLoopLockPatience) ? LoopEnding::kEnded : LoopEnding::kBusy;
}

zuffApp::LoopEnding zuffApp::endTogetherWindow()
{
    return iTpTogether.endWindow(kLoopLockPatience) ? LoopEnding::kEnded : LoopEnding::kBusy;
}

bool zuffApp::QuitRequested()
{
    // Quitting after the ship burst ends its game, shots in flight or not.
    if (!iBTickingStopped)
        endGameInPlay();

    // The other games of a round played together hear the goodbye at once.
    iTpTogether.end();
    // No more snapshots: the driver could otherwise fill this queue while shutdown waits.
    if (iMoveThread != nullptr && !iBTickingStopped) {
        iMoveThread->PostMessage(kMsgStopTicking);
        iBTickingStopped = true;
    }

    // A loop that cannot be locked in time may be waiting for room in this application's
    // queue; the request comes back once the queue has been worked off, and goes on where
    // it stopped.
    if (!closeZuffWindows())
        return deferQuitRequest();

    for (LoopEnding (zuffApp::*end)() :
         {&zuffApp::endSoundPlayer, &zuffApp::endListener, &zuffApp::endDriver,
          &zuffApp::endKeyConfigWindow, &zuffApp::endHighScoreWindow, &zuffApp::endOptionsWindow,
          &zuffApp::endTogetherWindow}) {
        switch ((this->*end)()) {
        case LoopEnding::kEnded:
            break;
        case LoopEnding::kBusy:
            return deferQuitRequest();
        case LoopEnding::kRefused:
            return false;
        }
    }

    // Snapshots the driver posted before it ended may still wait in the queue; taking them
    // in before the loop ends lets the copies be freed with the rest.
    if (!iBQuitDeferred && CountQueuedMessages() > 0) {
        iBQuitDeferred = true;
        return deferQuitRequest();
    }
    return true;
}
