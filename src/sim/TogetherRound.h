#pragma once

#include "platform/support/SupportDefs.h"

#include <memory>

class TogetherCommands;

// What the driver needs of a round played together, handed over with the round's arena in
// 'init' ("together"): where every player's commands come from, whose game this is, and the
// round's clock.
struct TogetherRound
{
    // The lock-step, which the network link feeds from its own thread.
    std::shared_ptr<TogetherCommands> iTcCommands;
    int32 iILocalPlayer = 0;
    // The host's start of the round: the world time of tick 0, the same in every game.
    bigtime_t iBtWorldStart = 0;
    // When tick 0 is due on this machine's own clock (system_time); 0 for at once.
    bigtime_t iBtLocalStart = 0;
};
