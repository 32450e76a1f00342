#pragma once

#include "platform/support/SupportDefs.h"

#include <cstddef>

// The bounds of what the opponent link keeps for strangers' bytes. Datagrams come from
// anyone who can reach the port, so every table they fill is bounded; beyond a bound the
// oldest entry goes.
namespace netLimits {

// A payload: uint16 length L (the whole payload), int32 kind code, int32 N, then N bytes
// of a flattened archive; L = N + 10.
constexpr size_t kPayloadHeaderBytes = 10;
// A ship's archive flattens to about 600 bytes, a projectile's a little more; nothing the
// game archives comes near this.
constexpr size_t kLargestArchiveBytes = 4096;
constexpr size_t kLargestPayloadBytes = kLargestArchiveBytes + kPayloadHeaderBytes;
// The largest datagram UDP carries, so that a receive never cuts one.
constexpr size_t kLargestDatagramBytes = 65535;
// Senders whose payload is still incomplete; the one heard from longest ago goes first.
constexpr int32 kMostPartialSenders = 64;
// Peers learned from datagrams (peers given by AddOpponent are never dropped).
constexpr int32 kMostLearnedOpponents = 32;
// Remote identifiers remembered per peer: a peer sends its own ship(s) as updates, and a
// new one per new game.
constexpr int32 kMostIdPairs = 64;

} // namespace netLimits
