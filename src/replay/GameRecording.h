#pragma once

#include "platform/app/Message.h"
#include "platform/support/SupportDefs.h"
#include "world/Players.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

// One recorded tick: when it began and the commands the ship received, in order. In a round
// played together, every player's commands one after the other, player 0's first, player p's
// iAU8Counts[p] of them: one string for them all keeps a tick as small as a game alone's.
struct recordedTick
{
    bigtime_t iBtStart = 0;
    std::string iSCommands;
    std::array<uint8, kMostPlayers> iAU8Counts{};

    // Each of the first `players` players' commands of a round played together.
    void playerCommands(int32 players, std::vector<std::string>& into) const
    {
        into.resize(static_cast<size_t>(players));
        size_t at = 0;
        for (size_t player = 0; player < into.size(); player++) {
            size_t count = player < iAU8Counts.size() ? iAU8Counts[player] : 0;
            into[player].assign(iSCommands, std::min(at, iSCommands.size()), count);
            at += count;
        }
    }
};

// A network object's archive, put into the arena just before the tick of index iITick.
struct recordedObject
{
    int32 iITick = 0;
    BMessage iMArchive;
};

// A whole recording as read back: everything needed to step the same game again.
struct GameRecording
{
    int32 iIFormat = 0;
    std::string iSProgram;
    bigtime_t iBtTickPeriod = 0;
    bigtime_t iBtFirstTick = 0;
    int16 iI16FirstId = 0;
    // 1 for a game of one's own; 2 to kMostPlayers for a round played together, whose
    // recording names every player (player 0's first) and the one whose game made it.
    int32 iIPlayers = 1;
    int32 iILocalPlayer = 0;
    std::vector<std::string> iVNames;

    std::vector<recordedTick> iVTicks;
    std::vector<recordedObject> iVObjects; // in the order they entered
    std::map<int32, uint64> iMDigests;     // the world's digest after that many ticks

    // Whether the trailer was read: a recording without one was cut short (the game was
    // still going, or the program stopped), and plays to its last whole chunk.
    bool iBEnded = false;
    uint64 iU64FinalDigest = 0;
    float iFScore = 0;
    int32 iIFinalTicks = 0;

    bool together() const { return iIPlayers > 1; }
};
