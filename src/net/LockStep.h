#pragma once

#include "platform/support/SupportDefs.h"
#include "sim/TickHistory.h"
#include "sim/TogetherCommands.h"
#include "world/Players.h"

#include <array>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// The lock-step of a round played together: every player's commands by tick, and the
// worlds' digests compared. No network here: the link hands in what arrived and sends
// what this game's own part is; the driver steps every player's commands of each tick.
//
// The local player's commands act the input delay (0 to 2 ticks) after the tick at which
// they were read; every player's commands for the ticks before the delay are empty. Another
// player's commands that have not arrived are predicted as the last ones seen from that
// player; when they arrive and differ from what a stepped tick used, the earliest such tick
// is the one to go back to. A player whose commands are missing further back than
// kMostBehind ticks makes the game wait, since no copy reaches back that far. The world's
// digest every kDigestEvery ticks, once every player's commands for those ticks are known,
// is this game's to send; another player's that differs says at which tick the worlds
// parted.
//
// Ticks are counted from the round's first, 0; players are numbered from 0, the host. Safe
// from any thread: the driver's and the link's.
class LockStep : public TogetherCommands
{
public:
    static constexpr int32 kMostInputDelay = 2;
    // As far back as a rollback reaches: the driver's copies of its last ticks.
    static constexpr int32 kMostBehind = TickHistory::kDepth;
    // Arrivals for ticks this far past the next one to step, or further, are refused: no
    // player gets that far ahead, since each waits for the others.
    static constexpr int32 kMostAhead = 64;
    // The most command bytes of one player's tick: more than any key map and gamepad send.
    static constexpr size_t kMostCommandBytes = 255;
    // Another player's digests kept while this game's own for those ticks is not known yet.
    static constexpr size_t kMostDigestsKept = 8;

    enum class Arrival
    {
        kTaken,   // new, and kept
        kKnown,   // already known (a resend): nothing changes, even if it differs
        kRefused, // no player, not a tick of this round, too far ahead, or too long
    };

    // players is 2 to kMostPlayers, localPlayer one of them; the delay is clamped to 0..2.
    LockStep(int32 players, int32 localPlayer, int32 inputDelay = kMostInputDelay);

    int32 localPlayer() const { return iILocal; }
    int32 inputDelay() const { return iIDelay; }

    // The driver's side.
    int32 players() const override { return iIPlayers; }
    int32 waitingFor(int32 tick) const override;
    void localCommands(int32 tick, const std::string& commands) override;
    int32 takeRollback() override;
    void commandsFor(int32 tick, std::vector<std::string>& commands) override;
    void digestAfter(int32 ticks, uint64 digest) override;
    int32 partedAt() const override;

    // The link's side: another player's commands for one tick, and their digest after a
    // count of ticks.
    Arrival arrived(int32 player, int32 tick, const std::string& commands);
    Arrival digestArrived(int32 player, int32 ticks, uint64 digest);
    // This game's own commands for tick, once read and while recent (the last kMostBehind
    // ticks and more); false otherwise.
    bool ownCommands(int32 tick, std::string* commands) const;
    // The latest tick this game's own commands are known for, or -1.
    int32 ownNewest() const;
    // This game's digest after `ticks` ticks, once every player's commands for them are
    // known and they were stepped with them; false before, and for digests long gone.
    bool ownDigest(int32 ticks, uint64* digest) const override;
    // Through which tick every one of a player's commands is known (-1: none yet); for the
    // local player, the latest of its own.
    int32 heardThrough(int32 player) const;
    // Through which tick every player's commands are known.
    int32 agreedThrough() const;
    // Every player's commands for tick, once all are known (tick <= agreedThrough()) and
    // while recent: what a record of the round keeps, asked for after each step. False
    // otherwise.
    bool agreedCommands(int32 tick, std::vector<std::string>* commands) const override;
    // A player who has left: after lastTick (at most what was heard from them), their ship
    // takes no more commands and the game no longer waits for them.
    void playerLeft(int32 player, int32 lastTick);

private:
    struct PlayerCommands
    {
        std::map<int32, std::string> iMKnown; // arrived (for the local player: read), by tick
        std::map<int32, std::string> iMUsed;  // what each stepped tick was stepped with
        std::map<int32, uint64> iMDigests;    // another player's digests, by count of ticks
        int32 iIThrough = -1;                 // every tick through this one is known
        int32 iILeftAfter = -1;               // -1: still playing
    };

    bool playing(int32 player) const;
    bool isKnown(const PlayerCommands& player, int32 tick) const;
    const std::string* knownCommands(const PlayerCommands& player, int32 tick) const;
    void advanceThrough(PlayerCommands& player);
    void rollBackTo(int32 tick);
    bool ownDigestFinal(int32 ticks) const;
    void compareDigests();
    // Ticks below this are stepped for good: no rollback reaches them.
    int32 settledBelow() const { return iINext - kMostBehind - 1; }
    void forgetSettled();

    const int32 iIPlayers;
    const int32 iILocal;
    const int32 iIDelay;

    mutable std::mutex iMutex;
    std::array<PlayerCommands, kMostPlayers> iAPlayers;
    int32 iINext = 0; // the next tick to step
    int32 iIRollback = -1;
    int32 iIPartedAt = -1;
    std::map<int32, uint64> iMOwnDigests; // by count of ticks, as last stepped
};
