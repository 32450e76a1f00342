#pragma once

#include "platform/net/NetAddress.h"
#include "platform/support/SupportDefs.h"

#include <atomic>
#include <vector>

class BNetBuffer;
class BNetEndpoint;
class gameObject;
class zuffMoveThread;

// A remote object's identifier as the peer sent it, and the identifier it carries here.
struct idPair
{
    int16 iI16Remote;
    int16 iI16Local;
};

// A remote player: where to send to, and how its objects' identifiers translate into ours.
// The listener's peers are used on the listener thread, the sender's on the sender loop.
class Opponent
{
public:
    Opponent(const BNetAddress& address, zuffMoveThread* moveThread);
    ~Opponent();
    Opponent(const Opponent&) = delete;
    Opponent& operator=(const Opponent&) = delete;

    // Hands a received object (owned from now on) to the simulation driver. An object sent
    // as an update keeps one local identifier per remote one, so every update replaces the
    // same object here. Without a driver the object is deleted.
    void Receive(gameObject* object);
    // Sends the buffer to the peer through the peer's own endpoint.
    void Send(BNetBuffer& buffer);

    int32 CountIdPairs() const { return static_cast<int32>(iLIdPairs.size()); }

    // Not bound: the system picks the port our datagrams leave from.
    BNetEndpoint* iEndpoint;
    BNetAddress iNaAddress;
    zuffMoveThread* iMoveThread;
    // Most recently matched last; at most netLimits::kMostIdPairs, the oldest dropped.
    std::vector<idPair> iLIdPairs;
    int32 iINumber;
    // Learned from a datagram rather than given by AddOpponent.
    bool iBLearned = false;

    static std::atomic<int32> sIOpponentCounter;

private:
    int16 localIdFor(gameObject* object);
};

// Same host text and port.
bool Equal(const BNetAddress& one, const BNetAddress& other);
