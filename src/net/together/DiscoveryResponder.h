#pragma once

#include "platform/net/NetAddress.h"
#include "platform/support/SupportDefs.h"

#include <memory>
#include <string>
#include <vector>

class DatagramSocket;

// A host's answers to the discovery queries of the local network. Bound to any address
// (0.0.0.0) at the discovery port it hears the queries sent to its networks' broadcast
// addresses; bound to loopback, only those of this machine. It answers each query's sender
// with the game's players and port, and answers nothing to its own program's queries nor
// to a sender at its own port. Used by one thread; it never waits.
class DiscoveryResponder
{
public:
    explicit DiscoveryResponder(const BNetAddress& address, uint64 instance = 0);
    ~DiscoveryResponder();
    DiscoveryResponder(const DiscoveryResponder&) = delete;
    DiscoveryResponder& operator=(const DiscoveryResponder&) = delete;

    status_t InitCheck() const;
    // The port it is bound to, the system's pick when 0 was asked.
    uint16 port() const;

    // Answers the queries waiting now (at most discoveryFormat::kMostDatagramsPerLook
    // datagrams are taken), saying that joiners connect to gamePort and that players
    // (the host's name first, 1 to 4 valid names) are in the game.
    void answerWaiting(uint16 gamePort, const std::vector<std::string>& players);

    int32 answered() const { return mAnswered; }
    // Datagrams that were no query, or a query not to be answered.
    int32 refused() const { return mRefused; }

private:
    std::unique_ptr<DatagramSocket> mSocket;
    uint64 mInstance;
    int32 mAnswered = 0;
    int32 mRefused = 0;
};
