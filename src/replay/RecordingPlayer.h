#pragma once

#include "replay/GameRecording.h"

#include <string>
#include <vector>

class ringMaster;

// The arena of the recorded game's start, identifiers as they stood: a new game's, or a
// round played together's, viewed from the ship of the player whose game recorded it. The
// caller owns it.
ringMaster* newRecordedArena(ringMaster** handle, const GameRecording& recording);

// Steps a recorded game again, tick by tick, into an arena built as the game began, and
// checks the world against each digest the recording holds. A round played together is
// stepped as its games stepped it: every player's commands of a tick to that player's ship.
class RecordingPlayer
{
public:
    // The recording must outlive the player.
    explicit RecordingPlayer(const GameRecording& recording);

    // newRecordedArena's; *handle must point at it before the first step.
    ringMaster* newArena(ringMaster** handle) const;

    bool done() const { return iITicks >= static_cast<int32>(iRecording.iVTicks.size()); }
    // One tick into the arena: the objects that entered before it, the clock at its start,
    // its commands (every player's, in a round played together), collisions and moves; then
    // the digest check when one is due. Nothing once done.
    void step(ringMaster& arena);

    int32 ticks() const { return iITicks; }
    int32 checks() const { return iIChecks; }
    int32 checksHeld() const { return iIHeld; }
    // The first count of ticks after which the world no longer matched, or -1.
    int32 partedAt() const { return iIPartedAt; }
    // The trailer's check, once done: the same end as the recorded game's.
    void checkEnd(const ringMaster& arena);

private:
    void check(const ringMaster& arena, uint64 expected);

    const GameRecording& iRecording;
    int32 iITicks = 0;
    size_t iINextObject = 0;
    int32 iIChecks = 0;
    int32 iIHeld = 0;
    int32 iIPartedAt = -1;
    std::vector<std::string> iVPlayerCommands;
};
