#pragma once

#include "platform/support/SupportDefs.h"
#include "sim/TickHistory.h"

#include <deque>
#include <string>
#include <utility>
#include <vector>

class TogetherCommands;
class ringMaster;

// One game's part in a round played together: steps its arena with every player's commands
// from the lock-step, one tick at a time, and when commands arrive that differ from those a
// tick was stepped with, goes back to its copy of that tick and steps again to now.
//
// World time is the round's start plus tick x 33,333 µs (plus 1 µs a read), the same in
// every game of the round. Ticks stepped again play no sound; the score, the local player's
// shields and the objects that left are told to the application from what the world became,
// each once: 'scor' with "score" (the local player's) and "scores" (every player's, in
// order), 'shld' with "shields", 'dloi' with "Object IDs". Used on one thread.
class TogetherGame
{
public:
    // *handle is the arena stepped, a round's new arena (world/NewGame.h); it stays the
    // caller's. commands must outlive the game.
    TogetherGame(ringMaster** handle, TogetherCommands& commands, int32 localPlayer,
                 bigtime_t worldStart);
    ~TogetherGame();
    TogetherGame(const TogetherGame&) = delete;
    TogetherGame& operator=(const TogetherGame&) = delete;

    // The next tick to step: how many have been stepped.
    int32 now() const { return iINow; }
    // The player the next tick waits for (see TogetherCommands::waitingFor), or -1.
    int32 waitingFor() const;
    // Steps tick now(), which must not be waiting: the local commands just read go to the
    // lock-step, a rollback due goes back and steps again silently, then now() is stepped.
    void step(const std::string& localCommands);
    // Goes back and steps again to now() for commands that arrived since the last step,
    // without stepping further.
    void settle();
    // Every player's ship has burst.
    bool roundOver() const;
    // Ticks stepped a second (or further) time so far, and the rollbacks that stepped them.
    int32 ticksSteppedAgain() const { return iITicksAgain; }
    int32 rollbacks() const { return iIRollbacks; }
    // The tick a rollback had to reach but whose copy was no longer held, or -1. The world
    // then goes on from where it was, and the digests will tell that it has parted.
    int32 unreachedRollback() const { return iIUnreached; }

    static constexpr bigtime_t kTickPeriod = 33333;

private:
    ringMaster& arena() const { return **iRmHandle; }
    void goBack(int32 tick);
    void stepTick(int32 tick);
    // Tells the application what the steps since the last telling changed.
    void tell(const std::vector<int16>& removed);
    float localShields() const;

    ringMaster** iRmHandle;
    TogetherCommands& iTcCommands;
    int32 iILocalPlayer;
    bigtime_t iBtWorldStart;
    int32 iINow = 0;
    TickHistory iThHistory;
    std::vector<std::string> iVCommands;
    int32 iITicksAgain = 0;
    int32 iIRollbacks = 0;
    int32 iIUnreached = -1;

    // What the application has been told.
    std::vector<float> iVToldScores;
    float iFToldShields;
    // Identifiers told to have left, with the tick of the telling; kept for long enough that
    // a rollback cannot tell one of them again.
    std::deque<std::pair<int32, int16>> iDToldRemovals;
};
