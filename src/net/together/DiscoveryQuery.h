#pragma once

#include "net/together/DiscoveryFormat.h"
#include "platform/net/NetAddress.h"
#include "platform/support/SupportDefs.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

class DatagramSocket;

// A together game found on the local network.
struct DiscoveredGame
{
    // The host's name, which names the game, and every player's, the host's first.
    std::string name;
    std::vector<std::string> players;
    // Where joiners connect: the address the answer came from, at the port it named.
    BNetAddress address;
};

// The broadcast address of each IPv4 network this machine is on, at port.
std::vector<BNetAddress> localBroadcastAddresses(uint16 port = discoveryFormat::kDiscoveryPort);

// One look for together games: a query sent to each destination (the broadcast addresses
// of the local networks, or any address a test names), then the answers gathered for up to
// discoveryFormat::kGatherMs. Only answers to this query's nonce are taken, each game once,
// none of this program's own; at most discoveryFormat::kMostGames. Used by one thread.
class DiscoveryQuery
{
public:
    explicit DiscoveryQuery(std::vector<BNetAddress> destinations, uint64 instance = 0);
    ~DiscoveryQuery();
    DiscoveryQuery(const DiscoveryQuery&) = delete;
    DiscoveryQuery& operator=(const DiscoveryQuery&) = delete;

    status_t InitCheck() const;
    // Sends the query; the gathering time starts. B_ERROR when it reached no destination.
    status_t send();
    // Takes the answers that come within timeoutMs, never waiting past the gathering
    // time; true while that time lasts.
    bool gather(int32 timeoutMs);
    // Sends, then gathers until the time is over.
    const std::vector<DiscoveredGame>& run();

    const std::vector<DiscoveredGame>& games() const { return mGames; }
    // Datagrams that were no answer to this query.
    int32 refused() const { return mRefused; }

private:
    void take(const std::string& bytes, const BNetAddress& from);

    std::unique_ptr<DatagramSocket> mSocket;
    std::vector<BNetAddress> mDestinations;
    uint64 mInstance;
    uint32 mNonce = 0;
    bool mSent = false;
    std::chrono::steady_clock::time_point mEnd;
    std::vector<DiscoveredGame> mGames;
    int32 mRefused = 0;
};
