#include "sim/zuffMoveThread.h"

#include "controls/commandObject.h"
#include "platform/app/Application.h"
#include "platform/app/Message.h"
#include "platform/interface/Alert.h"
#include "protocol/ApplicationPost.h"
#include "protocol/MessageCodes.h"
#include "world/gameObject.h"
#include "world/ringMaster.h"

namespace {

// Hands each command to the arena, which passes it to its input object, as the key map's
// poll does.
class arenaInput : public commandObject
{
public:
    explicit arenaInput(ringMaster& arena) : iRmArena(arena) {}
    void command(unsigned char command) override { iRmArena.keyboard(command); }

private:
    ringMaster& iRmArena;
};

} // namespace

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
        if (iRmLive == nullptr && iMsgMove != nullptr)
            postTick();
        replaceLiveArena(static_cast<ringMaster*>(pointer));
        break;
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
    // A pause lets the chain run out here; the resume starts it again.
    if (iBQuit || iBPaused || iRmLive == nullptr)
        return;

    bigtime_t now = system_time();
    if (now - iBtLastMove >= kTickPeriod) {
        iBtLastMove = now;
    } else {
        snooze(kTickPeriod - (now - iBtLastMove));
        iBtLastMove = system_time();
    }

    iRmLive->iWsSources.iWcClock.beginTick(iBtLastMove);
    iRmLive->pollKeyboard(iKmKeyMapper);
    pollGamepad();
    iRmLive->collideObjects();
    iRmLive->moveObjects();

    ringMaster* snapshot = new ringMaster(*iRmLive);
    BMessage published(kMsgNewSnapshot);
    published.AddPointer("ringMaster", snapshot);
    if (be_app == nullptr || be_app->PostMessage(&published) != B_OK)
        delete snapshot; // nobody took it

    if (now - iBtLastNetUpdate > kNetworkUpdatePeriod) {
        iRmLive->netUpdateObjects();
        iBtLastNetUpdate = now;
    }

    postTick();
}

void zuffMoveThread::pollGamepad()
{
    arenaInput input(*iRmLive);
    uint32 actions = iGmGamepad.poll(input);
    if ((actions & kGamepadNewGame) != 0) {
        BMessage newGame(kMsgNewGame);
        postToApplication(&newGame);
    }
    // Start is the game window's: a paused driver does not tick, and the press that resumes
    // must still be read.
}
