#pragma once

#include "platform/support/SupportDefs.h"

#include <string>
#include <vector>

// Where a round played together takes every player's commands from, tick by tick: the
// lock-step that the network link feeds (net/LockStep.h). Ticks are counted from the
// round's first, 0; a player's commands for one tick are a string of command bytes, as a
// recorded tick's; players are numbered 0 to players() - 1, 0 the host.
//
// The driver's thread makes every call but those the link makes of the implementation's
// own, which is why an implementation guards itself.
class TogetherCommands
{
public:
    // The worlds are compared every this many ticks.
    static constexpr int32 kDigestEvery = 30;

    virtual ~TogetherCommands() = default;

    virtual int32 players() const = 0;
    // The player whose commands are so far behind that tick may not be stepped yet (a
    // rollback could no longer reach back to them), or -1 when it may.
    virtual int32 waitingFor(int32 tick) const = 0;
    // The local player's commands, read as tick is about to be stepped; they act a few
    // ticks later, the input delay.
    virtual void localCommands(int32 tick, const std::string& commands) = 0;
    // The earliest tick stepped with commands of another player that have since arrived
    // and differ, or -1; asking forgets it.
    virtual int32 takeRollback() = 0;
    // Every player's commands for tick as far as they are known, those not yet arrived
    // predicted; remembered as what tick was stepped with.
    virtual void commandsFor(int32 tick, std::vector<std::string>& commands) = 0;
    // The world's digest after `ticks` ticks (a multiple of kDigestEvery), once they are
    // stepped, and again whenever they are stepped again.
    virtual void digestAfter(int32 ticks, uint64 digest) = 0;
    // The count of ticks after which another player's world was found to differ, or -1.
    virtual int32 partedAt() const = 0;

    // What a recording of the round keeps, asked for after each step. Every player's
    // commands for tick once all of them are known, and while recent; false otherwise.
    virtual bool agreedCommands(int32 tick, std::vector<std::string>* commands) const = 0;
    // This game's digest after `ticks` ticks (a multiple of kDigestEvery) once every player's
    // commands for them are known and they were stepped with them; false before, and for
    // digests long gone.
    virtual bool ownDigest(int32 ticks, uint64* digest) const = 0;
};
