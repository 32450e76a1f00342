#pragma once

#include "platform/app/Message.h"
#include "platform/support/SupportDefs.h"

#include <map>
#include <string>
#include <vector>

// One recorded tick: when it began and the commands the ship received, in order.
struct recordedTick
{
    bigtime_t iBtStart = 0;
    std::string iSCommands;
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

    std::vector<recordedTick> iVTicks;
    std::vector<recordedObject> iVObjects; // in the order they entered
    std::map<int32, uint64> iMDigests;     // the world's digest after that many ticks

    // Whether the trailer was read: a recording without one was cut short (the game was
    // still going, or the program stopped), and plays to its last whole chunk.
    bool iBEnded = false;
    uint64 iU64FinalDigest = 0;
    float iFScore = 0;
    int32 iIFinalTicks = 0;
};
