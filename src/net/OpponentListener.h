#pragma once

#include "net/PayloadReader.h"
#include "platform/kernel/OS.h"
#include "platform/net/NetAddress.h"
#include "platform/support/List.h"

#include <atomic>
#include <mutex>
#include <vector>

class BNetEndpoint;
class Opponent;
class OpponentSender;
class gameObject;
class ringMaster;
class zuffMoveThread;

// Receives game objects from any sender on a datagram endpoint, rebuilds them with one
// prototype per receivable kind and hands them to the simulation driver; sends local
// objects to the opponents through its sender loop.
//
// Built on the application thread, it binds its endpoint and makes the sender, and installs
// its Send as the arena's way to the listener (ringMaster::sListenerSend); whoever builds
// it sets ringMaster::sOlOpponentListener. Go() starts the listener thread and the sender.
// Destroy it after the simulation driver has stopped sending: the destructor ends the
// listener thread first (closing the endpoint wakes it), then quits the sender.
class OpponentListener
{
public:
    // Binds 127.0.0.1:port: a listener reachable from this machine only, unless the
    // address form below asks for more.
    OpponentListener(zuffMoveThread* driver, int port);
    OpponentListener(zuffMoveThread* driver, const BNetAddress& bindAddress);
    virtual ~OpponentListener();
    OpponentListener(const OpponentListener&) = delete;
    OpponentListener& operator=(const OpponentListener&) = delete;

    // Registers the prototypes, on the listener thread.
    virtual void CreateGoPrototypes() = 0;

    // Bound, and the sender made.
    bool IsListening() const;
    // Where it listens, with the port the system gave when 0 was asked for.
    BNetAddress Address() const;

    // Starts the listener thread ("Opponent Listener Thread") and the sender's loop; does
    // nothing when binding failed or once started.
    void Go();
    static status_t ListenerThreadCaller(void* listener);
    // The receive loop; ends when the endpoint is closed.
    status_t ListenerThread();
    // A peer to send to: one Opponent joins the listener's peers, a second one the
    // sender's. Any thread once started; before Go, the thread that owns the listener.
    void AddOpponent(BNetAddress& address);
    // Owned from now on; on the listener thread.
    void AddPrototype(gameObject* prototype);
    ringMaster** CurrentRmHandle();
    // Passes the object to the sender; nothing when binding failed. The caller's thread.
    void Send(gameObject* object);

    // The handling of one datagram from a sender, as the listener thread does it: the
    // payloads it completes are rebuilt and handed over. On the listener thread (or,
    // before Go, on the thread that owns the listener).
    void takeDatagram(const BNetAddress& from, const void* bytes, size_t size);

    int32 CountOpponents() const;
    const DatagramReader& reader() const { return iReader; }

    BNetEndpoint* iEndpoint;
    BList iLOpponents;
    BList iLPrototypes;
    // 0 once the thread has ended (written by the ending thread).
    std::atomic<thread_id> iTidListener;
    zuffMoveThread* iMoveThread;
    int32 iINumber;
    OpponentSender* iSender;

    static std::atomic<int32> sIOpponentListenerCounter;

protected:
    // Closes the endpoint and waits for the listener thread; every destructor of the
    // hierarchy calls it first, so that the thread never runs on a half-destroyed object.
    void stopListening();

private:
    void bindTo(const BNetAddress& address);
    // The peer for a sender address, learned (and the oldest learned one dropped beyond
    // the bound) when there is none.
    Opponent* peerFor(const BNetAddress& address);

    // Guards iLOpponents, which AddOpponent changes on another thread.
    mutable std::mutex iMutexOpponents;
    DatagramReader iReader;
    std::vector<ReceivedPayload> iPayloads;
    thread_id iTidStarted = -1;
};
