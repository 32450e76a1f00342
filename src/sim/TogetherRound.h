#pragma once

#include "platform/support/SupportDefs.h"

#include <memory>
#include <string>
#include <vector>

class TogetherCommands;

// What the driver needs of a round played together, handed over with the round's arena in
// 'init' ("together"): where every player's commands come from, whose game this is, the
// round's clock and who plays. The round is recorded when the 'init' names a file
// ("recording", with "first id", the identifier the round's arena was built from).
struct TogetherRound
{
    // The lock-step, which the network link feeds from its own thread.
    std::shared_ptr<TogetherCommands> iTcCommands;
    int32 iILocalPlayer = 0;
    // The host's start of the round: the world time of tick 0, the same in every game.
    bigtime_t iBtWorldStart = 0;
    // When tick 0 is due on this machine's own clock (system_time); 0 for at once.
    bigtime_t iBtLocalStart = 0;
    // Each player's name, player 0's first, as the round's recording names them; a player
    // without one is recorded as "Player 1" and so on.
    std::vector<std::string> iVNames;
};
