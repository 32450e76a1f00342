#pragma once

#include "net/together/ControlMessage.h"
#include "net/together/DiscoveryFormat.h"
#include "net/together/LinkEvent.h"
#include "net/together/TickDatagram.h"
#include "platform/support/SupportDefs.h"

#include <memory>
#include <string>
#include <vector>

// How a game hosts: where it takes joiners, who it is, and what it tells them.
struct HostConfig
{
    // The address to take joiners on: loopback unless the player names another, so that
    // nothing listens on the network unasked. Port 0: one the system picks (tests).
    std::string address = "127.0.0.1";
    uint16 port = 0;
    std::string name;
    LinkVersions versions;
    // The start time (µs) and identifier counter a joiner is welcomed with, for the first
    // round; setWelcome changes them.
    int64 startTime = 0;
    int16 idCounter = 0;
    // Whether to answer the local network's discovery queries, and where to hear them: a
    // host on a network address hears them on any address at the discovery port; tests
    // name loopback and port 0 (one the system picks).
    bool answerDiscovery = false;
    std::string discoveryAddress = "0.0.0.0";
    uint16 discoveryPort = discoveryFormat::kDiscoveryPort;
};

// How a game joins one that hosts.
struct JoinConfig
{
    std::string host = "127.0.0.1";
    uint16 port = 0;
    std::string name;
    LinkVersions versions;
};

// What a link has dropped, as counts.
struct LinkCounts
{
    // Datagrams from an address that is no peer of the link, dropped before ENet reads them.
    int32 strangerDatagrams = 0;
    // Messages from a peer that were unreadable or not the peer's to send (a tick datagram
    // in another's name or before its welcome, a round started by a joiner...).
    int32 refusedMessages = 0;
    // Tick datagrams of another round than the link's.
    int32 staleDatagrams = 0;
    // Connections dropped: of another program, silent past the handshake's patience, or
    // refused after their hello.
    int32 refusedPeers = 0;
};

class TogetherLinkImpl;

// One game's link to the others of a together game, over ENet: the host takes up to three
// joiners; each joiner is linked to the host alone, which relays every player's tick
// datagrams and control messages to the others (a star: one connection a joiner, and only
// the host's address must be reachable). Channel 0 is reliable, for control messages;
// channel 1 + p is unreliable and sequenced, for player p's tick datagrams, so that one
// player's newer datagram never makes another's older one be dropped.
//
// A joiner connects, says hello (versions and name), and is welcomed with its number or
// refused with the reason; the host refuses another program or world version, a full game,
// and any time it takes no players. From then on the host takes tick datagrams and control
// messages only from its joined peers (ENet's peer identity, the player number each peer
// was given), and a joiner only from its host; everything else is dropped and counted. A
// peer silent for 3 s has left.
//
// There is no thread of its own: one thread (the simulation driver's) makes the link and
// makes every call, and service() is where it waits, reads and sends.
class TogetherLink
{
public:
    // A host at config.address:config.port (error() says why when InitCheck fails).
    explicit TogetherLink(const HostConfig& config);
    // A joiner, connecting to config.host:config.port; the answer comes through service().
    explicit TogetherLink(const JoinConfig& config);
    // Says no goodbye (leave() does): the others see this game leave once it is silent.
    ~TogetherLink();
    TogetherLink(const TogetherLink&) = delete;
    TogetherLink& operator=(const TogetherLink&) = delete;

    status_t InitCheck() const;
    const std::string& error() const;

    bool isHost() const;
    // This game's player number: 0 on the host, a joiner's once welcomed, else -1.
    int32 player() const;
    // The host, and a joiner once welcomed, until the link ends.
    bool joined() const;
    // False once the link has ended: after leave(), a refusal, or the host leaving.
    bool isOpen() const;
    // Every player joined, this one included, by number.
    const std::vector<RosterEntry>& players() const;
    // The host's port (the system's pick when 0 was asked); a joiner's host's port.
    uint16 port() const;
    // The port the host hears discovery queries on; 0 when it answers none.
    uint16 discoveryPort() const;
    // The round whose tick datagrams the link takes and sends (0 before the first).
    int32 round() const;
    // A joiner: the round trip to the host, in microseconds, as the link's acknowledgements
    // measure it; 0 on the host and before a joiner has a connection.
    bigtime_t hostRoundTrip() const;

    // Waits at most timeoutMs for something to happen, then takes what has come (at most
    // togetherLimits::kMostEventsPerService events), answers discovery queries, and
    // sends what is queued. Events are appended to events.
    void service(int32 timeoutMs, std::vector<LinkEvent>& events);

    // Sends this game's tick datagram to every other player (through the host), stamped
    // with this player's number and the link's round. B_NOT_ALLOWED before a welcome or a
    // round; B_BAD_VALUE for a datagram out of bounds.
    status_t sendTicks(const TickDatagram& datagram);
    // The host: starts round number round for every player. B_NOT_ALLOWED on a joiner.
    status_t startRound(int32 round, int64 startTime, int16 idCounter);
    // The host: what the next joiners are welcomed with. B_BAD_VALUE, and nothing changed,
    // for a start time below 0 or a counter outside 0 to 2500.
    status_t setWelcome(int64 startTime, int16 idCounter);
    // The host: whether it takes joiners now (refused with "takes no players" if not).
    void setTakingPlayers(bool taking);
    // Pauses or resumes the round for every player, in this player's name.
    status_t setPaused(bool paused);
    // A joiner: asks the host for a new round. B_NOT_ALLOWED on the host, who starts one.
    status_t requestNewRound();
    // Says goodbye to every peer and ends the link.
    void leave();

    LinkCounts counts() const;

private:
    std::unique_ptr<TogetherLinkImpl> mImpl;
};
