// The together link over ENet.
//
// [SECTION] ENet, shared by every link of the process
// [SECTION] Texts
// [SECTION] The link's state
// [SECTION] Making and ending
// [SECTION] Sending
// [SECTION] Screening raw datagrams
// [SECTION] Service
// [SECTION] The host's side
// [SECTION] The joiner's side
// [SECTION] The public face

#include "net/together/TogetherLink.h"

#include "net/together/DiscoveryResponder.h"
#include "net/together/TextChecks.h"
#include "net/together/TogetherLimits.h"
#include "platform/net/NetAddress.h"

#include <enet/enet.h>
#include <enet/time.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

using namespace togetherLimits;

namespace {

// [SECTION] ENet, shared by every link of the process

// ENet sends an unreliable packet longer than this in reliable pieces, which would make a
// lost datagram hold up the ones after it.
static_assert(TickDatagram::kMostBytes <= ENET_HOST_DEFAULT_MTU - sizeof(ENetProtocolHeader) -
                                              sizeof(ENetProtocolSendFragment),
              "a tick datagram fits one ENet datagram");

// Every peer's settings once it is connected (the throttle's are sent to the other side,
// which only a connected peer may do): silent for kSilenceMs, it has left; and ENet's
// throttle, which drops unreliable packets while the round trip grows, never drops a tick
// datagram, since they are few and small and lock-step waits for each one that is missing.
void setUpPeer(ENetPeer* peer)
{
    enet_peer_timeout(peer, ENET_PEER_TIMEOUT_LIMIT, kSilenceMs, kSilenceMs);
    enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                 ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
}

std::mutex gEnetMutex;
int gEnetUsers = 0;

bool acquireEnet()
{
    std::lock_guard<std::mutex> lock(gEnetMutex);
    if (gEnetUsers == 0 && enet_initialize() != 0)
        return false;
    gEnetUsers++;
    return true;
}

void releaseEnet()
{
    std::lock_guard<std::mutex> lock(gEnetMutex);
    if (--gEnetUsers == 0)
        enet_deinitialize();
}

// [SECTION] Texts

std::string versionText(const LinkVersions& versions)
{
    return versions.program + " (world " + std::to_string(versions.world) + ")";
}

std::string leftText(const std::string& name)
{
    return name + " left";
}

std::string addressText(const std::string& host, uint16 port)
{
    return host + ":" + std::to_string(port);
}

bool validWelcome(int64 startTime, int16 idCounter)
{
    return startTime >= 0 && startTime <= kMostStartTime && idCounter >= 0 &&
           idCounter <= kMostIdCounter;
}

} // namespace

// [SECTION] The link's state

class TogetherLinkImpl
{
public:
    TogetherLinkImpl(const HostConfig& config);
    TogetherLinkImpl(const JoinConfig& config);
    ~TogetherLinkImpl();

    void service(int32 timeoutMs, std::vector<LinkEvent>& events);
    status_t sendTicks(const TickDatagram& datagram);
    status_t startRound(int32 round, int64 startTime, int16 idCounter);
    status_t setPaused(bool paused);
    status_t requestNewRound();
    void leave();
    // Whether a raw datagram that has just come in may go on to ENet.
    bool screen();

    const bool mHostRole;
    status_t mStatus = B_ERROR;
    std::string mError;
    ENetHost* mHost = nullptr;
    LinkVersions mVersions;
    std::string mName;
    int32 mPlayer = -1;
    std::vector<RosterEntry> mPlayers;
    int32 mRound = 0;
    bool mOpen = false;
    uint16 mPort = 0;
    LinkCounts mCounts;
    // The newest digest tick reported for each player this round.
    std::array<int32, kMostPlayers> mLastDigest;

    // The host's.
    enum class Stage
    {
        kFree,     // no connection, or one ENet is still making
        kGreeting, // connected, its hello awaited
        kJoined,   // a player
        kDone,     // refused or gone: nothing more is taken from it
    };
    struct PeerState
    {
        Stage stage = Stage::kFree;
        int32 player = -1;
        std::string name;
        enet_uint32 since = 0;
    };
    std::vector<PeerState> mPeers; // by ENet's peer index
    std::array<ENetPeer*, kMostPlayers> mPlayerPeers{};
    int64 mWelcomeStart = 0;
    int16 mWelcomeId = 0;
    bool mTaking = true;
    std::unique_ptr<DiscoveryResponder> mResponder;

    // The joiner's.
    enum class JoinStage
    {
        kConnecting,
        kGreeting,
        kJoined,
    };
    ENetPeer* mHostPeer = nullptr;
    JoinStage mJoinStage = JoinStage::kConnecting;
    enet_uint32 mSince = 0;
    std::string mHostAddress;

private:
    bool makeHost(const ENetAddress* bindAddress, size_t peers);
    void destroyHost();
    bool sendBytes(ENetPeer* peer, enet_uint8 channel, const std::string& bytes, bool reliable);
    void sendControl(ENetPeer* peer, const ControlMessage& message);
    // To every joined peer but except (the host's).
    void sendToPlayers(enet_uint8 channel, const void* bytes, size_t size, bool reliable,
                       ENetPeer* except);
    void sendControlToPlayers(const ControlMessage& message, ENetPeer* except);
    void handle(ENetEvent& event, std::vector<LinkEvent>& events);
    void reportTicks(const TickDatagram& datagram, std::vector<LinkEvent>& events);
    void resetDigests() { mLastDigest.fill(kNoTick); }
    const RosterEntry* rosterEntry(int32 player) const;
    void addPlayer(int32 player, const std::string& name);
    std::string removePlayer(int32 player);

    PeerState& stateOf(ENetPeer* peer) { return mPeers[static_cast<size_t>(peer - mHost->peers)]; }
    void hostConnected(ENetEvent& event);
    void hostControl(ENetPeer* peer, const ControlMessage& message, std::vector<LinkEvent>& events);
    void greet(ENetPeer* peer, const ControlMessage& hello, std::vector<LinkEvent>& events);
    void turnAway(ENetPeer* peer, RefusalReason reason, const std::string& name,
                  const std::string& text, std::vector<LinkEvent>& events);
    void dropPlayer(ENetPeer* peer, std::vector<LinkEvent>& events);
    void hostTicks(ENetPeer* peer, enet_uint8 channel, const void* bytes, size_t size,
                   std::vector<LinkEvent>& events);
    void hostDisconnected(ENetPeer* peer, std::vector<LinkEvent>& events);
    void hostDeadlines(std::vector<LinkEvent>& events);

    void joinerControl(const ControlMessage& message, std::vector<LinkEvent>& events);
    void welcomed(const ControlMessage& welcome, std::vector<LinkEvent>& events);
    void joinerTicks(enet_uint8 channel, const void* bytes, size_t size,
                     std::vector<LinkEvent>& events);
    void joinerDisconnected(std::vector<LinkEvent>& events);
    void joinerDeadlines(std::vector<LinkEvent>& events);
    // The joiner's link ends, with an event that says why.
    void end(LinkEvent event, std::vector<LinkEvent>& events);
};

namespace {

thread_local TogetherLinkImpl* tServicing = nullptr;

int ENET_CALLBACK interceptDatagram(ENetHost* host, ENetEvent*)
{
    TogetherLinkImpl* link = tServicing;
    if (link == nullptr || link->mHost != host)
        return 0;
    return link->screen() ? 0 : 1;
}

// The link being serviced on this thread, for the intercept, which ENet gives no user data.
class Servicing
{
public:
    explicit Servicing(TogetherLinkImpl* link) : mOuter(tServicing) { tServicing = link; }
    ~Servicing() { tServicing = mOuter; }

private:
    TogetherLinkImpl* mOuter;
};

bool isLoopbackHost(enet_uint32 host)
{
    return (ENET_NET_TO_HOST_32(host) >> 24) == 127;
}

} // namespace

// [SECTION] Making and ending

TogetherLinkImpl::TogetherLinkImpl(const HostConfig& config)
    : mHostRole(true), mVersions(config.versions), mName(config.name),
      mWelcomeStart(config.startTime), mWelcomeId(config.idCounter)
{
    resetDigests();
    if (!isPlayerName(config.name) || !isVersionText(config.versions.program)) {
        mError = "A player's name is 1 to 64 bytes of text";
        return;
    }
    if (!validWelcome(config.startTime, config.idCounter)) {
        mError = "A round starts at a time from 0 with an identifier counter of 0 to 2500";
        return;
    }
    ENetAddress address;
    address.port = config.port;
    if (enet_address_set_host(&address, config.address.c_str()) != 0) {
        mError = "No such address to host on: " + config.address;
        return;
    }
    if (!makeHost(&address, kMostPeerSlots)) {
        mError = "Cannot host on " + addressText(config.address, config.port);
        return;
    }
    mPort = mHost->address.port;
    mPeers.resize(mHost->peerCount);
    mPlayer = kHostPlayer;
    mPlayers.push_back(RosterEntry{kHostPlayer, mName});
    if (config.answerDiscovery) {
        auto responder = std::make_unique<DiscoveryResponder>(
            BNetAddress(config.discoveryAddress.c_str(), config.discoveryPort));
        if (responder->InitCheck() == B_OK)
            mResponder = std::move(responder);
    }
    mOpen = true;
    mStatus = B_OK;
}

TogetherLinkImpl::TogetherLinkImpl(const JoinConfig& config)
    : mHostRole(false), mVersions(config.versions), mName(config.name), mPort(config.port),
      mHostAddress(addressText(config.host, config.port))
{
    resetDigests();
    if (!isPlayerName(config.name) || !isVersionText(config.versions.program)) {
        mError = "A player's name is 1 to 64 bytes of text";
        return;
    }
    ENetAddress address;
    address.port = config.port;
    if (config.port == 0 || enet_address_set_host(&address, config.host.c_str()) != 0) {
        mError = "No such game to join: " + mHostAddress;
        return;
    }
    // A host on this machine is reached from loopback, so that nothing else hears.
    ENetAddress local;
    local.host = ENET_HOST_TO_NET_32(0x7f000001);
    local.port = 0;
    if (!makeHost(isLoopbackHost(address.host) ? &local : nullptr, 1)) {
        mError = "Cannot open a socket to join " + mHostAddress;
        return;
    }
    mPeers.resize(mHost->peerCount);
    mHostPeer = enet_host_connect(mHost, &address, kChannels, kConnectMagic);
    if (mHostPeer == nullptr) {
        destroyHost();
        mError = "Cannot join " + mHostAddress;
        return;
    }
    // No answer within the silence, and there is no game there.
    enet_peer_timeout(mHostPeer, ENET_PEER_TIMEOUT_LIMIT, kSilenceMs, kSilenceMs);
    enet_host_flush(mHost);
    mSince = enet_time_get();
    mOpen = true;
    mStatus = B_OK;
}

TogetherLinkImpl::~TogetherLinkImpl()
{
    destroyHost();
}

bool TogetherLinkImpl::makeHost(const ENetAddress* bindAddress, size_t peers)
{
    if (!acquireEnet())
        return false;
    mHost = enet_host_create(bindAddress, peers, kChannels, 0, 0);
    if (mHost == nullptr) {
        releaseEnet();
        return false;
    }
    // Nothing a peer sends may make ENet gather or hold more than this.
    mHost->maximumPacketSize = kMostMessageBytes;
    mHost->maximumWaitingData = kMostWaitingBytes;
    mHost->intercept = interceptDatagram;
    return true;
}

void TogetherLinkImpl::destroyHost()
{
    if (mHost == nullptr)
        return;
    // Destroying a host sends nothing: peers not told goodbye find out by the silence.
    enet_host_destroy(mHost);
    mHost = nullptr;
    mHostPeer = nullptr;
    mPlayerPeers.fill(nullptr);
    releaseEnet();
}

void TogetherLinkImpl::leave()
{
    if (!mOpen)
        return;
    if (mHostRole) {
        for (size_t i = 0; i < mHost->peerCount; i++) {
            ENetPeer* peer = &mHost->peers[i];
            if (mPeers[i].stage == Stage::kJoined)
                sendControl(peer, ControlMessage::leave(kHostPlayer));
            if (peer->state != ENET_PEER_STATE_DISCONNECTED)
                enet_peer_disconnect(peer, 0);
        }
    } else {
        if (mJoinStage == JoinStage::kJoined)
            sendControl(mHostPeer, ControlMessage::leave(mPlayer));
        enet_peer_disconnect(mHostPeer, 0);
    }
    enet_host_flush(mHost);
    mOpen = false;
    destroyHost();
}

// [SECTION] Sending

bool TogetherLinkImpl::sendBytes(ENetPeer* peer, enet_uint8 channel, const std::string& bytes,
                                 bool reliable)
{
    ENetPacket* packet =
        enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (packet == nullptr)
        return false;
    if (enet_peer_send(peer, channel, packet) != 0) {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

void TogetherLinkImpl::sendControl(ENetPeer* peer, const ControlMessage& message)
{
    std::string bytes;
    if (writeControlMessage(message, bytes) == B_OK)
        sendBytes(peer, kControlChannel, bytes, true);
}

void TogetherLinkImpl::sendToPlayers(enet_uint8 channel, const void* bytes, size_t size,
                                     bool reliable, ENetPeer* except)
{
    // One packet for all: ENet counts its users and frees it after the last.
    ENetPacket* packet = enet_packet_create(bytes, size, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (packet == nullptr)
        return;
    for (ENetPeer* peer : mPlayerPeers) {
        if (peer != nullptr && peer != except)
            enet_peer_send(peer, channel, packet);
    }
    if (packet->referenceCount == 0)
        enet_packet_destroy(packet);
}

void TogetherLinkImpl::sendControlToPlayers(const ControlMessage& message, ENetPeer* except)
{
    std::string bytes;
    if (writeControlMessage(message, bytes) == B_OK)
        sendToPlayers(kControlChannel, bytes.data(), bytes.size(), true, except);
}

status_t TogetherLinkImpl::sendTicks(const TickDatagram& datagram)
{
    if (!mOpen || mPlayer < 0 || mRound == 0 || (!mHostRole && mJoinStage != JoinStage::kJoined))
        return B_NOT_ALLOWED;
    TickDatagram stamped = datagram;
    stamped.player = mPlayer;
    stamped.round = mRound;
    std::string bytes;
    if (writeTickDatagram(stamped, bytes) != B_OK)
        return B_BAD_VALUE;
    if (mHostRole)
        sendToPlayers(tickChannel(mPlayer), bytes.data(), bytes.size(), false, nullptr);
    else
        sendBytes(mHostPeer, tickChannel(mPlayer), bytes, false);
    enet_host_flush(mHost);
    return B_OK;
}

status_t TogetherLinkImpl::startRound(int32 round, int64 startTime, int16 idCounter)
{
    if (!mOpen || !mHostRole)
        return B_NOT_ALLOWED;
    const ControlMessage message = ControlMessage::startRound(round, startTime, idCounter);
    std::string bytes;
    if (writeControlMessage(message, bytes) != B_OK)
        return B_BAD_VALUE;
    mRound = round;
    resetDigests();
    sendToPlayers(kControlChannel, bytes.data(), bytes.size(), true, nullptr);
    enet_host_flush(mHost);
    return B_OK;
}

status_t TogetherLinkImpl::setPaused(bool paused)
{
    if (!mOpen || mPlayer < 0)
        return B_NOT_ALLOWED;
    const ControlMessage message = ControlMessage::pause(mPlayer, paused);
    if (mHostRole)
        sendControlToPlayers(message, nullptr);
    else if (mJoinStage == JoinStage::kJoined)
        sendControl(mHostPeer, message);
    else
        return B_NOT_ALLOWED;
    enet_host_flush(mHost);
    return B_OK;
}

status_t TogetherLinkImpl::requestNewRound()
{
    if (!mOpen || mHostRole || mJoinStage != JoinStage::kJoined)
        return B_NOT_ALLOWED;
    sendControl(mHostPeer, ControlMessage::newRoundRequest(mPlayer));
    enet_host_flush(mHost);
    return B_OK;
}

// [SECTION] Screening raw datagrams

bool TogetherLinkImpl::screen()
{
    const ENetAddress& from = mHost->receivedAddress;
    for (size_t i = 0; i < mHost->peerCount; i++) {
        const ENetPeer& peer = mHost->peers[i];
        if (peer.state != ENET_PEER_STATE_DISCONNECTED && peer.address.host == from.host &&
            peer.address.port == from.port)
            return true;
    }
    // From an address that is no peer, only the first datagram of a new connection to the
    // host goes on: it names no peer of ours. ENet then gives its own answer.
    if (mHostRole && mOpen && mHost->receivedDataLength >= sizeof(ENetProtocolHeader)) {
        enet_uint16 header;
        std::memcpy(&header, mHost->receivedData, sizeof(header));
        const enet_uint16 peerId =
            ENET_NET_TO_HOST_16(header) &
            ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
        if (peerId == ENET_PROTOCOL_MAXIMUM_PEER_ID)
            return true;
    }
    mCounts.strangerDatagrams++;
    return false;
}

// [SECTION] Service

void TogetherLinkImpl::service(int32 timeoutMs, std::vector<LinkEvent>& events)
{
    if (!mOpen || mHost == nullptr)
        return;
    Servicing servicing(this);
    ENetEvent event;
    size_t handled = 0;
    int result = enet_host_service(mHost, &event, static_cast<enet_uint32>(std::max(timeoutMs, 0)));
    while (result > 0 && mOpen) {
        handle(event, events);
        if (++handled >= kMostEventsPerService || !mOpen)
            break;
        result = enet_host_service(mHost, &event, 0);
    }
    if (mOpen) {
        if (mHostRole)
            hostDeadlines(events);
        else
            joinerDeadlines(events);
    }
    if (!mOpen) {
        destroyHost();
        return;
    }
    if (mResponder) {
        std::vector<std::string> names;
        for (const RosterEntry& entry : mPlayers)
            names.push_back(entry.name);
        mResponder->answerWaiting(mPort, names);
    }
    enet_host_flush(mHost);
}

void TogetherLinkImpl::handle(ENetEvent& event, std::vector<LinkEvent>& events)
{
    switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT:
        if (mHostRole) {
            hostConnected(event);
        } else if (event.peer == mHostPeer && mJoinStage == JoinStage::kConnecting) {
            setUpPeer(mHostPeer);
            sendControl(mHostPeer, ControlMessage::hello(mVersions, mName));
            mJoinStage = JoinStage::kGreeting;
            mSince = enet_time_get();
        }
        break;
    case ENET_EVENT_TYPE_RECEIVE: {
        const void* bytes = event.packet->data;
        const size_t size = event.packet->dataLength;
        if (event.channelID == kControlChannel) {
            ControlMessage message;
            if (readControlMessage(bytes, size, message) != FormatRefusal::kNone)
                mCounts.refusedMessages++;
            else if (mHostRole)
                hostControl(event.peer, message, events);
            else
                joinerControl(message, events);
        } else if (mHostRole) {
            hostTicks(event.peer, event.channelID, bytes, size, events);
        } else {
            joinerTicks(event.channelID, bytes, size, events);
        }
        enet_packet_destroy(event.packet);
        break;
    }
    case ENET_EVENT_TYPE_DISCONNECT:
        if (mHostRole)
            hostDisconnected(event.peer, events);
        else if (event.peer == mHostPeer)
            joinerDisconnected(events);
        break;
    case ENET_EVENT_TYPE_NONE:
        break;
    }
}

void TogetherLinkImpl::reportTicks(const TickDatagram& datagram, std::vector<LinkEvent>& events)
{
    LinkEvent ticks;
    ticks.kind = LinkEventKind::kTicks;
    ticks.player = datagram.player;
    ticks.ticks = datagram;
    events.push_back(std::move(ticks));
    if (datagram.digestTick != kNoTick && datagram.digestTick > mLastDigest[datagram.player]) {
        mLastDigest[datagram.player] = datagram.digestTick;
        LinkEvent digest;
        digest.kind = LinkEventKind::kDigest;
        digest.player = datagram.player;
        digest.tick = datagram.digestTick;
        digest.digest = datagram.digest;
        events.push_back(std::move(digest));
    }
}

const RosterEntry* TogetherLinkImpl::rosterEntry(int32 player) const
{
    for (const RosterEntry& entry : mPlayers) {
        if (entry.player == player)
            return &entry;
    }
    return nullptr;
}

void TogetherLinkImpl::addPlayer(int32 player, const std::string& name)
{
    auto at = std::find_if(mPlayers.begin(), mPlayers.end(),
                           [&](const RosterEntry& entry) { return entry.player > player; });
    mPlayers.insert(at, RosterEntry{player, name});
}

std::string TogetherLinkImpl::removePlayer(int32 player)
{
    std::string name;
    auto at = std::find_if(mPlayers.begin(), mPlayers.end(),
                           [&](const RosterEntry& entry) { return entry.player == player; });
    if (at != mPlayers.end()) {
        name = at->name;
        mPlayers.erase(at);
    }
    return name;
}

// [SECTION] The host's side

void TogetherLinkImpl::hostConnected(ENetEvent& event)
{
    PeerState& state = stateOf(event.peer);
    state = PeerState();
    if (event.data != kConnectMagic) {
        enet_peer_disconnect_now(event.peer, 0);
        mCounts.refusedPeers++;
        return;
    }
    setUpPeer(event.peer);
    state.stage = Stage::kGreeting;
    state.since = enet_time_get();
}

void TogetherLinkImpl::hostControl(ENetPeer* peer, const ControlMessage& message,
                                   std::vector<LinkEvent>& events)
{
    PeerState& state = stateOf(peer);
    if (state.stage == Stage::kGreeting && message.kind == ControlKind::kHello) {
        greet(peer, message, events);
        return;
    }
    // A player speaks for itself alone, and starts nothing that is the host's.
    if (state.stage != Stage::kJoined || message.player != state.player) {
        mCounts.refusedMessages++;
        return;
    }
    switch (message.kind) {
    case ControlKind::kPause: {
        LinkEvent paused;
        paused.kind = LinkEventKind::kPaused;
        paused.player = state.player;
        paused.name = state.name;
        paused.paused = message.paused;
        events.push_back(std::move(paused));
        sendControlToPlayers(message, peer);
        break;
    }
    case ControlKind::kNewRoundRequest: {
        LinkEvent asked;
        asked.kind = LinkEventKind::kNewRoundAsked;
        asked.player = state.player;
        asked.name = state.name;
        events.push_back(std::move(asked));
        break;
    }
    case ControlKind::kLeave:
        dropPlayer(peer, events);
        enet_peer_disconnect_later(peer, 0);
        break;
    default:
        mCounts.refusedMessages++;
        break;
    }
}

void TogetherLinkImpl::greet(ENetPeer* peer, const ControlMessage& hello,
                             std::vector<LinkEvent>& events)
{
    if (hello.versions != mVersions) {
        turnAway(peer, RefusalReason::kOtherVersion, hello.name,
                 hello.name + " has another version: " + versionText(hello.versions) +
                     ", this game " + versionText(mVersions),
                 events);
        return;
    }
    if (!mTaking) {
        turnAway(peer, RefusalReason::kNotTaking, hello.name,
                 hello.name + " could not join: this game takes no players now", events);
        return;
    }
    int32 number = 1;
    while (number < kMostPlayers && mPlayerPeers[number] != nullptr)
        number++;
    if (number == kMostPlayers) {
        turnAway(peer, RefusalReason::kFull, hello.name,
                 hello.name + " could not join: the game is full", events);
        return;
    }
    PeerState& state = stateOf(peer);
    state.stage = Stage::kJoined;
    state.player = number;
    state.name = hello.name;
    sendControl(peer,
                ControlMessage::welcome(mVersions, number, mWelcomeStart, mWelcomeId, mPlayers));
    sendControlToPlayers(ControlMessage::playerJoined(number, hello.name), peer);
    mPlayerPeers[number] = peer;
    addPlayer(number, hello.name);
    LinkEvent joined;
    joined.kind = LinkEventKind::kJoined;
    joined.player = number;
    joined.name = hello.name;
    events.push_back(std::move(joined));
}

void TogetherLinkImpl::turnAway(ENetPeer* peer, RefusalReason reason, const std::string& name,
                                const std::string& text, std::vector<LinkEvent>& events)
{
    sendControl(peer, ControlMessage::refusal(reason, mVersions));
    // Later: the refusal goes out first.
    enet_peer_disconnect_later(peer, 0);
    stateOf(peer).stage = Stage::kDone;
    mCounts.refusedPeers++;
    LinkEvent refused;
    refused.kind = LinkEventKind::kRefused;
    refused.name = name;
    refused.text = text;
    events.push_back(std::move(refused));
}

void TogetherLinkImpl::dropPlayer(ENetPeer* peer, std::vector<LinkEvent>& events)
{
    PeerState& state = stateOf(peer);
    const int32 player = state.player;
    state.stage = Stage::kDone;
    mPlayerPeers[player] = nullptr;
    removePlayer(player);
    sendControlToPlayers(ControlMessage::playerLeft(player), nullptr);
    LinkEvent left;
    left.kind = LinkEventKind::kLeft;
    left.player = player;
    left.name = state.name;
    left.text = leftText(state.name);
    events.push_back(std::move(left));
}

void TogetherLinkImpl::hostTicks(ENetPeer* peer, enet_uint8 channel, const void* bytes, size_t size,
                                 std::vector<LinkEvent>& events)
{
    const PeerState& state = stateOf(peer);
    TickDatagram datagram;
    if (state.stage != Stage::kJoined ||
        readTickDatagram(bytes, size, datagram) != FormatRefusal::kNone ||
        datagram.player != state.player || channel != tickChannel(state.player)) {
        mCounts.refusedMessages++;
        return;
    }
    if (datagram.round != mRound) {
        mCounts.staleDatagrams++;
        return;
    }
    sendToPlayers(channel, bytes, size, false, peer);
    reportTicks(datagram, events);
}

void TogetherLinkImpl::hostDisconnected(ENetPeer* peer, std::vector<LinkEvent>& events)
{
    if (stateOf(peer).stage == Stage::kJoined)
        dropPlayer(peer, events);
    stateOf(peer) = PeerState();
}

namespace {

// ENet's own time-out counts from its first unanswered resend, and finds a peer gone some
// seconds after the silence began; ENet hears from a live peer at least every half second
// (the acknowledgement of its ping, if nothing else), so the silence itself is the measure.
// Nothing heard yet (0) is left to ENet's own time-out.
bool silentTooLong(const ENetPeer& peer, enet_uint32 now)
{
    return peer.lastReceiveTime != 0 &&
           ENET_TIME_DIFFERENCE(now, peer.lastReceiveTime) >= kSilenceMs;
}

} // namespace

void TogetherLinkImpl::hostDeadlines(std::vector<LinkEvent>& events)
{
    const enet_uint32 now = enet_time_get();
    for (size_t i = 0; i < mHost->peerCount; i++) {
        ENetPeer* peer = &mHost->peers[i];
        if (peer->state == ENET_PEER_STATE_DISCONNECTED)
            continue;
        if (mPeers[i].stage == Stage::kJoined && silentTooLong(*peer, now)) {
            dropPlayer(peer, events);
            enet_peer_reset(peer);
            mPeers[i] = PeerState();
            continue;
        }
        // A connection ENet is still making has ENet's own, longer patience until now.
        if (peer->timeoutMaximum != kSilenceMs)
            enet_peer_timeout(peer, ENET_PEER_TIMEOUT_LIMIT, kSilenceMs, kSilenceMs);
        if (mPeers[i].stage == Stage::kGreeting &&
            ENET_TIME_DIFFERENCE(now, mPeers[i].since) >= kHelloPatienceMs) {
            enet_peer_disconnect_now(peer, 0);
            mPeers[i] = PeerState();
            mCounts.refusedPeers++;
        }
    }
}

// [SECTION] The joiner's side

void TogetherLinkImpl::joinerControl(const ControlMessage& message, std::vector<LinkEvent>& events)
{
    if (mJoinStage == JoinStage::kGreeting) {
        if (message.kind == ControlKind::kWelcome) {
            welcomed(message, events);
        } else if (message.kind == ControlKind::kRefusal) {
            LinkEvent refused;
            refused.kind = LinkEventKind::kRefused;
            switch (message.reason) {
            case RefusalReason::kOtherVersion:
                refused.text = "Another version: the host has " + versionText(message.versions) +
                               ", this game " + versionText(mVersions);
                break;
            case RefusalReason::kFull:
                refused.text = "The game at " + mHostAddress + " is full";
                break;
            case RefusalReason::kNotTaking:
                refused.text = "The game at " + mHostAddress + " takes no players now";
                break;
            }
            end(std::move(refused), events);
        } else {
            mCounts.refusedMessages++;
        }
        return;
    }
    if (mJoinStage != JoinStage::kJoined) {
        mCounts.refusedMessages++;
        return;
    }
    const RosterEntry* entry = rosterEntry(message.player);
    const bool other = entry != nullptr && message.player != mPlayer;
    LinkEvent event;
    event.player = message.player;
    switch (message.kind) {
    case ControlKind::kPlayerJoined:
        if (entry != nullptr || message.player == kHostPlayer)
            break;
        addPlayer(message.player, message.name);
        event.kind = LinkEventKind::kJoined;
        event.name = message.name;
        events.push_back(std::move(event));
        return;
    case ControlKind::kPlayerLeft:
        if (!other || message.player == kHostPlayer)
            break;
        event.kind = LinkEventKind::kLeft;
        event.name = removePlayer(message.player);
        event.text = leftText(event.name);
        events.push_back(std::move(event));
        return;
    case ControlKind::kStartRound:
        mRound = message.round;
        resetDigests();
        event.kind = LinkEventKind::kRoundStarted;
        event.player = kHostPlayer;
        event.round = message.round;
        event.startTime = message.startTime;
        event.idCounter = message.idCounter;
        events.push_back(std::move(event));
        return;
    case ControlKind::kPause:
        if (!other)
            break;
        event.kind = LinkEventKind::kPaused;
        event.name = entry->name;
        event.paused = message.paused;
        events.push_back(std::move(event));
        return;
    case ControlKind::kLeave:
        if (message.player != kHostPlayer)
            break;
        joinerDisconnected(events);
        return;
    default:
        break;
    }
    mCounts.refusedMessages++;
}

void TogetherLinkImpl::welcomed(const ControlMessage& welcome, std::vector<LinkEvent>& events)
{
    if (welcome.versions != mVersions) {
        LinkEvent refused;
        refused.kind = LinkEventKind::kRefused;
        refused.text = "Another version: the host has " + versionText(welcome.versions) +
                       ", this game " + versionText(mVersions);
        end(std::move(refused), events);
        return;
    }
    mJoinStage = JoinStage::kJoined;
    mPlayer = welcome.player;
    mPlayers.clear();
    LinkEvent self;
    self.kind = LinkEventKind::kWelcomed;
    self.player = mPlayer;
    self.name = mName;
    self.startTime = welcome.startTime;
    self.idCounter = welcome.idCounter;
    events.push_back(std::move(self));
    for (const RosterEntry& entry : welcome.players) {
        addPlayer(entry.player, entry.name);
        LinkEvent joined;
        joined.kind = LinkEventKind::kJoined;
        joined.player = entry.player;
        joined.name = entry.name;
        events.push_back(std::move(joined));
    }
    addPlayer(mPlayer, mName);
}

void TogetherLinkImpl::joinerTicks(enet_uint8 channel, const void* bytes, size_t size,
                                   std::vector<LinkEvent>& events)
{
    TickDatagram datagram;
    if (mJoinStage != JoinStage::kJoined ||
        readTickDatagram(bytes, size, datagram) != FormatRefusal::kNone ||
        channel != tickChannel(datagram.player) || datagram.player == mPlayer ||
        rosterEntry(datagram.player) == nullptr) {
        mCounts.refusedMessages++;
        return;
    }
    if (datagram.round != mRound) {
        mCounts.staleDatagrams++;
        return;
    }
    reportTicks(datagram, events);
}

void TogetherLinkImpl::joinerDisconnected(std::vector<LinkEvent>& events)
{
    LinkEvent event;
    switch (mJoinStage) {
    case JoinStage::kJoined: {
        const RosterEntry* host = rosterEntry(kHostPlayer);
        event.kind = LinkEventKind::kLeft;
        event.player = kHostPlayer;
        event.name = host != nullptr ? host->name : std::string();
        event.text = leftText(event.name);
        break;
    }
    case JoinStage::kConnecting:
        event.kind = LinkEventKind::kRefused;
        event.text = "No game answers at " + mHostAddress;
        break;
    case JoinStage::kGreeting:
        event.kind = LinkEventKind::kRefused;
        event.text = "The game at " + mHostAddress + " closed the connection";
        break;
    }
    end(std::move(event), events);
}

void TogetherLinkImpl::joinerDeadlines(std::vector<LinkEvent>& events)
{
    if (mJoinStage == JoinStage::kJoined && silentTooLong(*mHostPeer, enet_time_get())) {
        joinerDisconnected(events);
        return;
    }
    // A host that connects but never answers the hello is no game of ours.
    if (mJoinStage == JoinStage::kGreeting &&
        ENET_TIME_DIFFERENCE(enet_time_get(), mSince) >= kHelloPatienceMs) {
        LinkEvent event;
        event.kind = LinkEventKind::kRefused;
        event.text = "No game answers at " + mHostAddress;
        end(std::move(event), events);
    }
}

void TogetherLinkImpl::end(LinkEvent event, std::vector<LinkEvent>& events)
{
    events.push_back(std::move(event));
    if (mHostPeer != nullptr && mHostPeer->state != ENET_PEER_STATE_DISCONNECTED) {
        enet_peer_disconnect(mHostPeer, 0);
        enet_host_flush(mHost);
    }
    mOpen = false;
}

// [SECTION] The public face

TogetherLink::TogetherLink(const HostConfig& config)
    : mImpl(std::make_unique<TogetherLinkImpl>(config))
{
}

TogetherLink::TogetherLink(const JoinConfig& config)
    : mImpl(std::make_unique<TogetherLinkImpl>(config))
{
}

TogetherLink::~TogetherLink() = default;

status_t TogetherLink::InitCheck() const
{
    return mImpl->mStatus;
}

const std::string& TogetherLink::error() const
{
    return mImpl->mError;
}

bool TogetherLink::isHost() const
{
    return mImpl->mHostRole;
}

int32 TogetherLink::player() const
{
    return mImpl->mPlayer;
}

bool TogetherLink::joined() const
{
    return mImpl->mOpen &&
           (mImpl->mHostRole || mImpl->mJoinStage == TogetherLinkImpl::JoinStage::kJoined);
}

bool TogetherLink::isOpen() const
{
    return mImpl->mOpen;
}

const std::vector<RosterEntry>& TogetherLink::players() const
{
    return mImpl->mPlayers;
}

uint16 TogetherLink::port() const
{
    return mImpl->mPort;
}

uint16 TogetherLink::discoveryPort() const
{
    return mImpl->mResponder ? mImpl->mResponder->port() : 0;
}

int32 TogetherLink::round() const
{
    return mImpl->mRound;
}

bigtime_t TogetherLink::hostRoundTrip() const
{
    if (mImpl->mHostPeer == nullptr || mImpl->mHostPeer->state != ENET_PEER_STATE_CONNECTED)
        return 0;
    return static_cast<bigtime_t>(mImpl->mHostPeer->roundTripTime) * 1000;
}

void TogetherLink::service(int32 timeoutMs, std::vector<LinkEvent>& events)
{
    mImpl->service(timeoutMs, events);
}

status_t TogetherLink::sendTicks(const TickDatagram& datagram)
{
    return mImpl->sendTicks(datagram);
}

status_t TogetherLink::startRound(int32 round, int64 startTime, int16 idCounter)
{
    return mImpl->startRound(round, startTime, idCounter);
}

status_t TogetherLink::setWelcome(int64 startTime, int16 idCounter)
{
    if (!validWelcome(startTime, idCounter))
        return B_BAD_VALUE;
    mImpl->mWelcomeStart = startTime;
    mImpl->mWelcomeId = idCounter;
    return B_OK;
}

void TogetherLink::setTakingPlayers(bool taking)
{
    mImpl->mTaking = taking;
}

status_t TogetherLink::setPaused(bool paused)
{
    return mImpl->setPaused(paused);
}

status_t TogetherLink::requestNewRound()
{
    return mImpl->requestNewRound();
}

void TogetherLink::leave()
{
    mImpl->leave();
}

LinkCounts TogetherLink::counts() const
{
    return mImpl->mCounts;
}
