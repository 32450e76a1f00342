/*
 * Moves game objects both ways between the local simulation and remote peers over datagrams.
 * Incoming bytes pass on the listener thread from the endpoint through iReader, which yields whole
 * payloads, then through the prototypes, which turn them into objects, and end at the Opponent
 * kept for the sender's address. Outgoing objects go to iSender, which works on its own thread
 * with its own list of peers. Only a successful bind creates iSender, so a null iSender marks a
 * listener that never bound. The mutex covers this side's peer list; the prototypes and the reader
 * have no lock and belong to the listener thread once it runs.
 */
#include "net/OpponentListener.h"

#include "net/NetLimits.h"
#include "net/Opponent.h"
#include "net/OpponentSender.h"
#include "net/PrototypeWalk.h"
#include "platform/app/Message.h"
#include "platform/net/NetBuffer.h"
#include "platform/net/NetEndpoint.h"
#include "protocol/MessageCodes.h"
#include "sim/zuffMoveThread.h"
#include "world/gameObject.h"
#include "world/ringMaster.h"

#include <arpa/inet.h>

std::atomic<int32> OpponentListener::sIOpponentListenerCounter{0};

namespace {

const int32 kListenerPriority = 10;

// The arena reaches the listener through this, so that the world needs no network code.
void sendThroughListener(OpponentListener* listener, gameObject* object)
{
    listener->Send(object);
}

BNetAddress loopback(int port)
{
    in_addr host;
    host.s_addr = htonl(INADDR_LOOPBACK);
    // Checked before the cast to uint16, which would wrap: 70000 would silently become port 4464.
    if (port < 0 || port > 65535)
        return BNetAddress();
    return BNetAddress(host, static_cast<uint16>(port));
}

} // namespace

OpponentListener::OpponentListener(zuffMoveThread* driver, int port)
    : OpponentListener(driver, loopback(port))
{
}

OpponentListener::OpponentListener(zuffMoveThread* driver, const BNetAddress& bindAddress)
    : iEndpoint(new BNetEndpoint(SOCK_DGRAM)), iTidListener(0), iMoveThread(driver), iINumber(-1),
      iSender(nullptr)
{
    bindTo(bindAddress);
}

void OpponentListener::bindTo(const BNetAddress& address)
{
    if (iEndpoint->InitCheck() != B_OK || address.InitCheck() != B_OK ||
        iEndpoint->Bind(address) != B_OK)
        return;
    // A number is used up only by a listener that bound: the first gets 0, the next 1, and one
    // that failed keeps -1.
    iINumber = sIOpponentListenerCounter++;
    iSender = new OpponentSender();
    // The function is told which listener to use on each call, so a second listener installing it
    // again changes nothing.
    ringMaster::sListenerSend = sendThroughListener;
}

OpponentListener::~OpponentListener()
{
    // The thread uses the endpoint, the prototypes and the peers, so it must have ended before any
    // of them is deleted below.
    stopListening();
    OpponentListener* self = this;
    // Clears the global only if it still points here, so a listener that has since taken its place
    // stays. The exchange overwrites its first argument on failure, hence the local copy of this.
    ringMaster::sOlOpponentListener.compare_exchange_strong(self, nullptr);
    delete iEndpoint;
    iEndpoint = nullptr;
    if (iSender != nullptr && iSender->Lock())
        iSender->Quit();
    iSender = nullptr;
    for (int32 i = 0; i < iLPrototypes.CountItems(); i++)
        delete static_cast<gameObject*>(iLPrototypes.ItemAt(i));
    for (int32 i = 0; i < iLOpponents.CountItems(); i++)
        delete static_cast<Opponent*>(iLOpponents.ItemAt(i));
}

void OpponentListener::stopListening()
{
    if (iEndpoint != nullptr)
        iEndpoint->Close();
    // Waits on iTidStarted because the thread itself sets iTidListener to 0 as it ends. Resetting
    // it to -1 lets a derived destructor and then the base one both call this method, with only
    // the first call waiting.
    if (iTidStarted >= 0) {
        status_t ignored;
        wait_for_thread(iTidStarted, &ignored);
        iTidStarted = -1;
    }
}

bool OpponentListener::IsListening() const
{
    return iSender != nullptr;
}

BNetAddress OpponentListener::Address() const
{
    return iEndpoint != nullptr ? iEndpoint->LocalAddress() : BNetAddress();
}

void OpponentListener::Go()
{
    if (iSender == nullptr || iTidStarted >= 0)
        return;
    // A spawned thread stays suspended until resume_thread, so both ids are stored before it can
    // run. Otherwise a thread that ended at once could have its 0 in iTidListener overwritten by
    // the stale id.
    thread_id thread =
        spawn_thread(ListenerThreadCaller, "Opponent Listener Thread", kListenerPriority, this);
    if (thread < 0)
        return;
    iTidStarted = thread;
    iTidListener = thread;
    resume_thread(thread);
    iSender->Run();
}

status_t OpponentListener::ListenerThreadCaller(void* listener)
{
    return static_cast<OpponentListener*>(listener)->ListenerThread();
}

status_t OpponentListener::ListenerThread()
{
    CreateGoPrototypes();
    BNetBuffer datagram(netLimits::kLargestDatagramBytes);
    BNetAddress from;
    for (;;) {
        datagram.MakeEmpty();
        // Only a negative result ends the loop; an empty datagram is passed on and completes
        // nothing.
        if (iEndpoint->ReceiveFrom(datagram, netLimits::kLargestDatagramBytes, from, 0) < 0)
            break;
        takeDatagram(from, datagram.Data(), datagram.Size());
    }
    iTidListener = 0;
    return 0;
}

void OpponentListener::takeDatagram(const BNetAddress& from, const void* bytes, size_t size)
{
    iPayloads.clear();
    iReader.take(from, bytes, size, iPayloads);
    for (ReceivedPayload& payload : iPayloads) {
        gameObject* object = rebuildFromPrototypes(iLPrototypes, payload.kind, &payload.archive);
        // Rebuilding comes before peerFor, so a sender whose payloads match no prototype or are
        // refused by one does not become a learned peer.
        if (object == nullptr)
            continue;
        peerFor(from)->Receive(object);
    }
    iPayloads.clear();
}

// Finds the peer by a linear search, counting the learned ones on the way. The pointer is used
// after the lock is released, and a later call may delete a learned peer, so it must not be kept
// from one payload to the next.
Opponent* OpponentListener::peerFor(const BNetAddress& address)
{
    std::lock_guard<std::mutex> lock(iMutexOpponents);
    int32 learned = 0;
    for (int32 i = 0; i < iLOpponents.CountItems(); i++) {
        Opponent* peer = static_cast<Opponent*>(iLOpponents.ItemAt(i));
        if (Equal(peer->iNaAddress, address))
            return peer;
        if (peer->iBLearned)
            learned++;
    }
    // New peers join at the end, so the first learned one found is the one that joined earliest,
    // however recently it was heard. Peers given through AddOpponent are not marked learned here
    // and are passed over. Removing one before adding one keeps the learned count at the bound.
    if (learned >= netLimits::kMostLearnedOpponents) {
        for (int32 i = 0; i < iLOpponents.CountItems(); i++) {
            Opponent* peer = static_cast<Opponent*>(iLOpponents.ItemAt(i));
            if (peer->iBLearned) {
                iLOpponents.RemoveItem(i);
                delete peer;
                break;
            }
        }
    }
    Opponent* peer = new Opponent(address, iMoveThread);
    peer->iBLearned = true;
    iLOpponents.AddItem(peer);
    return peer;
}

void OpponentListener::AddOpponent(BNetAddress& address)
{
    {
        std::lock_guard<std::mutex> lock(iMutexOpponents);
        iLOpponents.AddItem(new Opponent(address, iMoveThread));
    }
    if (iSender == nullptr)
        return;
    // The sender gets an Opponent of its own because each list deletes its peers, and the sender's
    // loop reads its list without this mutex.
    Opponent* forSender = new Opponent(address, iMoveThread);
    if (iTidStarted < 0) {
        // No sender loop yet to take the message (nor to free the peer of a message left
        // queued if it never runs): the peer joins its list directly.
        iSender->iLOpponents.AddItem(forSender);
        return;
    }
    BMessage message(kMsgAddOpponent);
    message.AddPointer("Opponent", forSender);
    // The message carries a bare pointer, which belongs to the sender only once the message is
    // queued; if posting fails it is still ours to delete.
    if (iSender->PostMessage(&message) != B_OK)
        delete forSender;
}

void OpponentListener::AddPrototype(gameObject* prototype)
{
    if (prototype != nullptr)
        iLPrototypes.AddItem(prototype);
}

ringMaster** OpponentListener::CurrentRmHandle()
{
    // Gives the address of the driver's field, not its present value, so the holder sees later
    // changes of ring master. It is valid only as long as the driver.
    return iMoveThread != nullptr ? &iMoveThread->iRmLive : nullptr;
}

void OpponentListener::Send(gameObject* object)
{
    if (iSender != nullptr)
        iSender->Send(object);
}

int32 OpponentListener::CountOpponents() const
{
    std::lock_guard<std::mutex> lock(iMutexOpponents);
    return iLOpponents.CountItems();
}
