#pragma once

#include "platform/support/SupportDefs.h"

#include <cstddef>

// The numbers that a together game's link and its readers hold to. Every count read from a
// peer's bytes is checked against one of these before anything is kept.
namespace togetherLimits {

// Players are numbered 0 to 3; the host is player 0 and accepts up to three joiners.
constexpr int32 kMostPlayers = 4;
constexpr int32 kHostPlayer = 0;
constexpr int32 kMostJoiners = kMostPlayers - 1;

// A tick datagram carries the sender's commands for its last ticks, at most this many: a
// lost datagram costs nothing while a later one arrives within that many ticks.
constexpr int32 kTicksPerDatagram = 16;
// The commands one player's game gives its ship in one tick. Twenty commands exist and a
// held key sends one a tick, so a real tick sees a few dozen at the very most.
constexpr size_t kMostCommandsPerTick = 64;
// The games compare the digests of their worlds after every this many ticks.
constexpr int32 kDigestEvery = 30;
// A tick that is none: no tick received yet, no digest yet.
constexpr int32 kNoTick = -1;
// The highest tick a datagram may name, so that its last tick is still an int32.
constexpr int32 kMostTick = 0x7fffffff - kTicksPerDatagram;

// A player's name: 1 to 64 bytes of UTF-8 with no control characters, as score records
// keep it.
constexpr size_t kMostNameBytes = 64;
// The program's version as a peer names it ("1.1"), printable ASCII.
constexpr size_t kMostVersionBytes = 64;
// The world's identifier counter handed out with a round: 0 to the world's highest.
constexpr int16 kMostIdCounter = 2500;
// Start times are system times in µs, never negative.
constexpr int64 kMostStartTime = int64(1) << 62;

// The largest message either channel carries: a tick datagram of 16 full ticks is about
// 1,100 bytes, the largest control message (a welcome with three names) under 400. ENet
// refuses anything longer before it gathers it.
constexpr size_t kMostMessageBytes = 2048;

// What a joiner's ENet connection carries as its connect data: a connection without it is
// of another program. Channel 0 carries the control messages, reliably; channel 1 + p
// player p's tick datagrams, unreliable and sequenced.
constexpr uint32 kConnectMagic = 'QtgL';
constexpr uint8 kControlChannel = 0;
constexpr size_t kChannels = 1 + kMostPlayers;
constexpr uint8 tickChannel(int32 player)
{
    return static_cast<uint8>(1 + player);
}

// How long a peer may stay silent before it has left; how long a new connection may take
// to say who it is before the host drops it.
constexpr uint32 kSilenceMs = 3000;
constexpr uint32 kHelloPatienceMs = 3000;
// ENet peers the host keeps at once: the joined players and connections still being told
// apart, so that a stranger's connections cannot keep a player out for long.
constexpr size_t kMostPeerSlots = 8;
// What ENet keeps for one peer of packets not yet handed over.
constexpr size_t kMostWaitingBytes = 64 * 1024;
// The events one call of service() hands over at most, so that a flood never keeps the
// caller's thread; the rest wait for the next call.
constexpr size_t kMostEventsPerService = 256;

} // namespace togetherLimits
