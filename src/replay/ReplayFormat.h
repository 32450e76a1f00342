#pragma once

// The byte format of a game's recording: a sequence of flattened messages, appended as the
// game goes. First a header; then one chunk for about every ten seconds of play, each the
// ticks that follow the last chunk's; last, once the game has ended, a trailer.
//
// Header (kHeader): "format" int32 (kFormatVersion for a game of one's own,
// kTogetherFormatVersion for a round played together), "program" string (the version of the
// program that played), "tick period" int64 µs, "first tick" int64 (the first tick's start,
// µs), "first id" int16 (the identifier handed out last before the game began). A round
// played together adds "players" int32 (2 to kMostPlayers), "local player" int32 (the one
// whose game recorded it, from 0) and one "name" string for each player, player 0's first
// (1 to kMostNameBytes bytes of UTF-8, no control characters).
// Chunk (kChunk): "first tick" int32 (the index of its first tick, counted from 0),
// "ticks" raw: for each tick, its start minus the last tick's start minus the period
// (zig-zag variable-length; the first tick's is 0 minus the period), then the count of
// commands and the command bytes the ship received; in a round played together, the count
// and the bytes of each player in turn, player 0's first. "object tick" int32 and "object"
// message, together, for each network object that entered the arena just before the tick
// of that index, in the order they entered (never in a round played together); "digest
// tick" int32 and "digest" int64, together, for the digest of the world after each count of
// ticks that is a multiple of kDigestEvery (kTogetherDigestEvery in a round played
// together).
// Trailer (kTrailer): "digest" int64 (the world's at the end), "score" float (the arena's
// total), "ticks" int32.
//
// A round played together is recorded as every player's commands for a tick become known
// for good, so the recordings made in each game of the round are the same but for "local
// player"; the round's ticks begin a period apart from its start, whatever the clocks of
// the machines did.

#include "platform/support/SupportDefs.h"

#include <cstddef>

namespace replayFormat {

constexpr int32 kFormatVersion = 1;
constexpr int32 kTogetherFormatVersion = 2;
constexpr uint32 kHeader = 'QRhd';
constexpr uint32 kChunk = 'QRck';
constexpr uint32 kTrailer = 'QRtr';

constexpr int32 kTicksPerChunk = 300; // ten seconds at 30 ticks a second
constexpr int32 kDigestEvery = 500;
// As often as the games of the round compare their worlds.
constexpr int32 kTogetherDigestEvery = 30;

// What a reader takes; beyond any of them the file is refused.
constexpr size_t kMostFileBytes = 64 * 1024 * 1024;
constexpr int32 kMostTicks = 10 * 1000 * 1000; // about 92 hours of play
constexpr int32 kMostTicksPerChunk = 4 * kTicksPerChunk;
// Of one player in one tick.
constexpr int32 kMostCommandsPerTick = 255;
constexpr int32 kMostObjectsPerChunk = 4096;
// A tick begins at most a day after the last (a game paused overnight), never before it.
constexpr int64 kMostTickDelta = 24LL * 3600 * 1000 * 1000;
constexpr int32 kMostProgramLength = 64;
constexpr size_t kMostNameBytes = 64;

} // namespace replayFormat
