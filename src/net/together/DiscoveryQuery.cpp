#include "net/together/DiscoveryQuery.h"

#include "net/together/DatagramSocket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <random>

using namespace discoveryFormat;

std::vector<BNetAddress> localBroadcastAddresses(uint16 port)
{
    std::vector<BNetAddress> found;
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return found;
    for (ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET ||
            (entry->ifa_flags & IFF_BROADCAST) == 0 || (entry->ifa_flags & IFF_UP) == 0 ||
            entry->ifa_broadaddr == nullptr)
            continue;
        const in_addr host = reinterpret_cast<const sockaddr_in*>(entry->ifa_broadaddr)->sin_addr;
        BNetAddress address(host, port);
        bool known = false;
        for (const BNetAddress& other : found)
            known = known || other.SameAs(address);
        if (!known)
            found.push_back(address);
    }
    freeifaddrs(interfaces);
    return found;
}

namespace {

bool isLoopback(const BNetAddress& address)
{
    return (ntohl(address.Host().s_addr) >> 24) == 127;
}

// Answers come back to where the query went from: loopback alone when every destination is
// on this machine, so that a look at this machine listens on no network.
BNetAddress queryAddress(const std::vector<BNetAddress>& destinations)
{
    bool local = !destinations.empty();
    for (const BNetAddress& destination : destinations)
        local = local && isLoopback(destination);
    return BNetAddress(local ? "127.0.0.1" : "0.0.0.0", 0);
}

} // namespace

DiscoveryQuery::DiscoveryQuery(std::vector<BNetAddress> destinations, uint64 instance)
    : mSocket(std::make_unique<DatagramSocket>(queryAddress(destinations), false, true)),
      mDestinations(std::move(destinations)),
      mInstance(instance != 0 ? instance : discoveryInstance())
{
    std::random_device device;
    mNonce = device();
}

DiscoveryQuery::~DiscoveryQuery() = default;

status_t DiscoveryQuery::InitCheck() const
{
    return mSocket->InitCheck();
}

status_t DiscoveryQuery::send()
{
    mSent = true;
    mEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGatherMs);
    DiscoveryQueryBytes query;
    query.instance = mInstance;
    query.nonce = mNonce;
    const std::string bytes = writeDiscoveryQuery(query);
    bool reached = false;
    for (const BNetAddress& destination : mDestinations)
        reached = mSocket->sendTo(bytes, destination) || reached;
    return reached ? B_OK : B_ERROR;
}

bool DiscoveryQuery::gather(int32 timeoutMs)
{
    if (!mSent || mSocket->InitCheck() != B_OK)
        return false;
    const auto until =
        std::min(mEnd, std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs));
    std::string bytes;
    BNetAddress from;
    // Past the end, only what waits already is taken, and not without bound.
    for (int32 late = 0; late < kMostDatagramsPerLook;) {
        const int32 left = static_cast<int32>(
            std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now())
                .count());
        if (left <= 0)
            late++;
        DatagramSocket::Received received =
            mSocket->receive(bytes, kMostAnswerBytes, from, std::max(left, 0));
        if (received == DatagramSocket::Received::kNothing) {
            if (left <= 0)
                break;
        } else if (received == DatagramSocket::Received::kTooLong) {
            mRefused++;
        } else {
            take(bytes, from);
        }
    }
    return std::chrono::steady_clock::now() < mEnd;
}

const std::vector<DiscoveredGame>& DiscoveryQuery::run()
{
    if (send() == B_OK) {
        while (gather(kGatherMs)) {
        }
    }
    return mGames;
}

void DiscoveryQuery::take(const std::string& bytes, const BNetAddress& from)
{
    DiscoveryAnswerBytes answer;
    if (readDiscoveryAnswer(bytes.data(), bytes.size(), answer) != FormatRefusal::kNone ||
        answer.nonce != mNonce || answer.instance == mInstance || mGames.size() >= kMostGames) {
        mRefused++;
        return;
    }
    BNetAddress address(from.Host(), answer.port);
    for (const DiscoveredGame& game : mGames) {
        if (game.address.SameAs(address))
            return;
    }
    DiscoveredGame game;
    game.name = answer.players.front();
    game.players = std::move(answer.players);
    game.address = address;
    mGames.push_back(std::move(game));
}
