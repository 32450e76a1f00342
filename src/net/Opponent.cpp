#include "net/Opponent.h"

#include "net/NetLimits.h"
#include "platform/net/NetBuffer.h"
#include "platform/net/NetEndpoint.h"
#include "sim/zuffMoveThread.h"
#include "world/WorldIdentifiers.h"
#include "world/gameObject.h"

#include <algorithm>
#include <string>

std::atomic<int32> Opponent::sIOpponentCounter{0};

namespace {

// Received objects' local identifiers count down from the highest, while each game's own
// count up from its start, so that the two meet only in a game that has made over a
// thousand objects since. They are the listeners' own: a game's identifiers are its world's.
std::atomic<int32> sIReceivedIds{0};

int16 nextReceivedId()
{
    const int32 span = WorldIdentifiers::kHighestGoId + 1;
    int32 drawn = sIReceivedIds.fetch_add(1);
    return static_cast<int16>(WorldIdentifiers::kHighestGoId - (drawn % span + span) % span);
}

} // namespace

Opponent::Opponent(const BNetAddress& address, zuffMoveThread* moveThread)
    : iEndpoint(new BNetEndpoint(SOCK_DGRAM)), iNaAddress(address), iMoveThread(moveThread),
      iINumber(sIOpponentCounter++)
{
}

Opponent::~Opponent()
{
    delete iEndpoint;
}

void Opponent::Receive(gameObject* object)
{
    if (object == nullptr)
        return;
    if (object->mBNetUpdates)
        object->iI16GoId = localIdFor(object);
    if (iMoveThread == nullptr) {
        delete object;
        return;
    }
    iMoveThread->AddGameObject(object);
}

int16 Opponent::localIdFor(gameObject* object)
{
    // Every pair looked at, the match included, moves to the end in the order looked at.
    auto match = std::find_if(iLIdPairs.begin(), iLIdPairs.end(), [object](const idPair& pair) {
        return pair.iI16Remote == object->iI16GoId;
    });
    if (match != iLIdPairs.end()) {
        std::rotate(iLIdPairs.begin(), match + 1, iLIdPairs.end());
        return iLIdPairs.back().iI16Local;
    }
    if (static_cast<int32>(iLIdPairs.size()) >= netLimits::kMostIdPairs)
        iLIdPairs.erase(iLIdPairs.begin());
    int16 remote = object->iI16GoId;
    object->iI16GoId = nextReceivedId();
    iLIdPairs.push_back(idPair{remote, object->iI16GoId});
    return object->iI16GoId;
}

void Opponent::Send(BNetBuffer& buffer)
{
    iEndpoint->SendTo(buffer, iNaAddress, 0);
}

bool Equal(const BNetAddress& one, const BNetAddress& other)
{
    std::string oneHost, otherHost;
    uint16 onePort = 0, otherPort = 0;
    one.GetAddr(oneHost, onePort);
    other.GetAddr(otherHost, otherPort);
    return oneHost == otherHost && onePort == otherPort;
}
