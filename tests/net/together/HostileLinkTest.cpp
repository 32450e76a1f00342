// A host in the middle of a round, fed what no game of ours sends: a stranger's datagrams,
// connections of another program and ones that never say who they are, and a joined peer
// that sends garbage and speaks in other players' names. Each is dropped and counted, none
// reaches the other players, and the round goes on.
#include "LinkPump.h"

#include "net/together/ControlMessage.h"
#include "net/together/TickDatagram.h"
#include "net/together/TogetherLimits.h"
#include "platform/net/NetEndpoint.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>

using namespace togetherLimits;

namespace {

// An ENet peer of the test's own making, which sends whatever the test gives it.
class RawPeer
{
public:
    RawPeer(uint16 port, enet_uint32 connectData)
    {
        enet_initialize();
        ENetAddress local{ENET_HOST_TO_NET_32(0x7f000001), 0};
        mHost = enet_host_create(&local, 1, kChannels, 0, 0);
        ENetAddress host{ENET_HOST_TO_NET_32(0x7f000001), port};
        mPeer = enet_host_connect(mHost, &host, kChannels, connectData);
    }
    ~RawPeer()
    {
        enet_host_destroy(mHost);
        enet_deinitialize();
    }

    // Takes what has come; counts the connection made and lost, and keeps control messages.
    void service()
    {
        ENetEvent event;
        while (enet_host_service(mHost, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT)
                connected = true;
            if (event.type == ENET_EVENT_TYPE_DISCONNECT)
                disconnected = true;
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                ControlMessage message;
                if (event.channelID == kControlChannel &&
                    readControlMessage(event.packet->data, event.packet->dataLength, message) ==
                        FormatRefusal::kNone)
                    received.push_back(message);
                enet_packet_destroy(event.packet);
            }
        }
    }

    // Reliably, unless other flags are given.
    void send(enet_uint8 channel, const std::string& bytes,
              enet_uint32 flags = ENET_PACKET_FLAG_RELIABLE)
    {
        enet_peer_send(mPeer, channel, enet_packet_create(bytes.data(), bytes.size(), flags));
        enet_host_flush(mHost);
    }

    bool welcomed() const
    {
        for (const ControlMessage& message : received) {
            if (message.kind == ControlKind::kWelcome)
                return true;
        }
        return false;
    }

    bool connected = false;
    bool disconnected = false;
    std::vector<ControlMessage> received;

private:
    ENetHost* mHost = nullptr;
    ENetPeer* mPeer = nullptr;
};

std::string tickBytes(int32 player, int32 round, const std::string& commands)
{
    TickDatagram datagram;
    datagram.player = player;
    datagram.round = round;
    datagram.commands = {commands};
    std::string bytes;
    writeTickDatagram(datagram, bytes);
    return bytes;
}

std::string controlBytes(const ControlMessage& message)
{
    std::string bytes;
    writeControlMessage(message, bytes);
    return bytes;
}

// An ENet header naming peer, then the rest.
std::string enetHeader(uint16 peer, const std::string& rest)
{
    return std::string{static_cast<char>(peer >> 8), static_cast<char>(peer & 0xff), 0, 0} + rest;
}

TEST(HostileTogetherLink, StrangersAndAPeerSendingGarbage_DroppedAndCountedWhileTheRoundGoesOn)
{
    LinkPump pump;
    pump.host("Ann");
    const size_t bea = pump.join("Bea");
    const size_t cy = pump.join("Cy");
    ASSERT_TRUE(pump.untilAllJoined());
    ASSERT_TRUE(pump.startRound());
    const uint16 port = pump[0].link->port();
    const int32 beaPlayer = pump[bea].link->player();
    ASSERT_TRUE(pump.until([&] { return newestTickFrom(pump[cy], beaPlayer) >= 3; },
                           [&] { pump.sendScriptedTicks(); }));

    // A stranger's socket: noise, and headers naming the peers the host has, from an
    // address that is none of theirs. None may go further than the screen.
    BNetEndpoint stranger;
    ASSERT_EQ(stranger.Bind(BNetAddress("127.0.0.1", 0)), B_OK);
    std::mt19937 random(20261222);
    auto noise = [&](size_t size) {
        std::string bytes(size, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(random() & 0xff);
        // Never the header of a new connection, which goes on to ENet's own checks.
        if (size >= 2 && ((uint8(bytes[0]) << 8 | uint8(bytes[1])) & 0x0fff) == 0x0fff)
            bytes[1] = 0;
        return bytes;
    };
    // (An empty datagram reaches nobody: ENet takes it for the end of what has come.)
    const std::string fromStranger[] = {
        std::string(1, '\x01'),
        noise(3),
        noise(12),
        noise(600),
        noise(1400),
        enetHeader(0, noise(40)),
        enetHeader(1, tickBytes(1, 1, "forged")),
        enetHeader(2 | 0x8000, noise(200)),
    };
    const BNetAddress host("127.0.0.1", port);
    for (const std::string& datagram : fromStranger)
        stranger.SendTo(datagram.data(), datagram.size(), host);
    // The first datagram of a new connection goes on to ENet, which must make sense of it.
    for (int i = 0; i < 20; i++) {
        const std::string rest = noise(static_cast<size_t>(4 + i * 30));
        stranger.SendTo(enetHeader(0x0fff, rest).data(), rest.size() + 4, host);
    }

    // A connection of another program, and one that never says hello.
    RawPeer otherProgram(port, 0);
    RawPeer silent(port, kConnectMagic);

    // A peer that joins as it should, then sends what no game sends.
    RawPeer mal(port, kConnectMagic);
    ASSERT_TRUE(pump.until([&] { return mal.connected; }, [&] { mal.service(); }));
    mal.send(tickChannel(3), tickBytes(3, 1, "before its hello"));
    mal.send(kControlChannel, controlBytes(ControlMessage::hello(kTestVersions, "Mal")));
    ASSERT_TRUE(pump.until([&] { return mal.welcomed(); },
                           [&] {
                               mal.service();
                               pump.sendScriptedTicks();
                           }));
    const std::string helloBytes = controlBytes(ControlMessage::hello(kTestVersions, "Mal"));
    const std::string fullTicks = tickBytes(3, 1, std::string(kMostCommandsPerTick, 'x'));
    std::string hugeCount = fullTicks;
    hugeCount[10] = static_cast<char>(200); // the count of ticks
    const struct
    {
        enet_uint8 channel;
        std::string bytes;
    } fromMal[] = {
        {kControlChannel, helloBytes.substr(0, helloBytes.size() - 2)},
        {kControlChannel, helloBytes},
        {kControlChannel, "X"},
        {kControlChannel, controlBytes(ControlMessage::leave(3)) + "!"},
        {kControlChannel, controlBytes(ControlMessage::startRound(9, 0, 0))},
        {kControlChannel, controlBytes(ControlMessage::playerJoined(2, "Eve"))},
        {kControlChannel, controlBytes(ControlMessage::pause(beaPlayer, true))},
        {kControlChannel, controlBytes(ControlMessage::leave(beaPlayer))},
        {kControlChannel, noise(90)},
        {tickChannel(3), noise(90)},
        {tickChannel(3), fullTicks.substr(0, fullTicks.size() / 2)},
        {tickChannel(3), fullTicks + "z"},
        {tickChannel(3), hugeCount},
        {tickChannel(3), tickBytes(beaPlayer, 1, "in Bea's name")},
        {tickChannel(beaPlayer), tickBytes(3, 1, "on Bea's channel")},
        {tickChannel(3), controlBytes(ControlMessage::pause(3, true))},
    };
    for (const auto& message : fromMal)
        mal.send(message.channel, message.bytes);
    // Of another round: dropped, but not refused.
    mal.send(tickChannel(3), tickBytes(3, 7, "of another round"));
    // Longer than any message: ENet drops it before it is gathered, and it counts nowhere.
    // (Sent in unreliable pieces: reliable ones that are never taken would stop the channel.)
    mal.send(tickChannel(3), std::string(4 * kMostMessageBytes, 'T'),
             ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT);
    // Then a datagram as a player sends it, which must still be taken.
    const std::string malTicks = tickBytes(3, 1, "M");

    const size_t refusedFromMal = 1 + sizeof(fromMal) / sizeof(fromMal[0]);
    const int32 beaBefore = newestTickFrom(pump[cy], beaPlayer);
    const int32 cyBefore = newestTickFrom(pump[bea], pump[cy].link->player());
    ASSERT_TRUE(pump.until(
        [&] {
            const LinkCounts counts = pump[0].link->counts();
            return counts.strangerDatagrams >= static_cast<int32>(std::size(fromStranger)) &&
                   counts.refusedMessages >= static_cast<int32>(refusedFromMal) &&
                   counts.staleDatagrams >= 1 && counts.refusedPeers >= 2 &&
                   otherProgram.disconnected && silent.disconnected &&
                   findEvent(pump[bea], LinkEventKind::kTicks, 3) != nullptr &&
                   findEvent(pump[cy], LinkEventKind::kTicks, 3) != nullptr &&
                   newestTickFrom(pump[cy], beaPlayer) > beaBefore + kTicksPerDatagram &&
                   newestTickFrom(pump[bea], pump[cy].link->player()) >
                       cyBefore + kTicksPerDatagram;
        },
        [&] {
            for (RawPeer* peer : {&otherProgram, &silent, &mal})
                peer->service();
            mal.send(tickChannel(3), malTicks);
            pump.sendScriptedTicks();
        }));

    const LinkCounts counts = pump[0].link->counts();
    EXPECT_EQ(counts.refusedMessages, static_cast<int32>(refusedFromMal));
    EXPECT_EQ(counts.refusedPeers, 2); // the other program and the silent one
    // Nothing of it reached the players: every tick they took is a player's own, Bea was
    // neither paused nor made to leave, and no round but the first was started.
    for (size_t player : {bea, cy}) {
        SCOPED_TRACE(player);
        EXPECT_TRUE(pump[player].link->joined());
        EXPECT_EQ(pump[player].link->counts().refusedMessages, 0);
        EXPECT_EQ(pump[player].link->round(), 1);
        EXPECT_EQ(countEvents(pump[player], LinkEventKind::kPaused), 0u);
        EXPECT_EQ(countEvents(pump[player], LinkEventKind::kLeft), 0u);
        for (const LinkEvent& event : pump[player].events) {
            if (event.kind != LinkEventKind::kTicks)
                continue;
            for (size_t i = 0; i < event.ticks.commands.size(); i++) {
                const int32 tick = event.ticks.firstTick + static_cast<int32>(i);
                EXPECT_EQ(event.ticks.commands[i],
                          event.player == 3 ? "M" : scriptedCommands(event.player, tick));
            }
        }
    }
    EXPECT_EQ(pump[0].link->players().size(), 4u);
}

} // namespace
