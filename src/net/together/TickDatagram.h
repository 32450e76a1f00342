#pragma once

#include "net/together/FormatRefusal.h"
#include "net/together/TogetherLimits.h"
#include "platform/support/SupportDefs.h"

#include <array>
#include <string>
#include <vector>

// What one player's game sends every tick on the link's unreliable channel: its commands
// for its last ticks (so that a lost datagram costs nothing), the newest tick it has
// received from each player, and its latest digest of the world.
//
// The bytes, big-endian: kind 'T'; player uint8; round int32; first tick int32; the count
// of ticks uint8, then for each tick the count of its commands uint8 and the command bytes;
// for each of the four players the newest tick received from them int32; the digest's
// tick int32 and the digest uint64.
struct TickDatagram
{
    static constexpr uint8 kKind = 'T';
    // The longest datagram: 16 ticks of 64 commands.
    static constexpr size_t kMostBytes =
        11 + togetherLimits::kTicksPerDatagram * (1 + togetherLimits::kMostCommandsPerTick) +
        4 * togetherLimits::kMostPlayers + 12;

    // The sender, 0 to 3.
    int32 player = 0;
    // The round the ticks belong to, counted from 1.
    int32 round = 1;
    // The tick of commands[0], counted from the round's first tick.
    int32 firstTick = 0;
    // One string of command bytes for each tick from firstTick on (at most
    // kTicksPerDatagram of them, each at most kMostCommandsPerTick bytes), as
    // recordedTick::iSCommands holds them.
    std::vector<std::string> commands;
    // For each player, the newest tick of theirs the sender has received (kNoTick: none).
    std::array<int32, togetherLimits::kMostPlayers> acknowledged{
        togetherLimits::kNoTick, togetherLimits::kNoTick, togetherLimits::kNoTick,
        togetherLimits::kNoTick};
    // The sender's latest digest of its world (world/WorldDigest.h) and the tick it was
    // taken after, a multiple of kDigestEvery; kNoTick while it has none.
    int32 digestTick = togetherLimits::kNoTick;
    uint64 digest = 0;

    bool operator==(const TickDatagram& other) const;
    bool operator!=(const TickDatagram& other) const { return !(*this == other); }
};

// Appends the datagram's bytes to out. B_BAD_VALUE, with nothing appended, for a datagram
// that a reader would refuse.
status_t writeTickDatagram(const TickDatagram& datagram, std::string& out);
// Reads one whole datagram; out changes only when it is accepted (kNone).
FormatRefusal readTickDatagram(const void* bytes, size_t size, TickDatagram& out);
