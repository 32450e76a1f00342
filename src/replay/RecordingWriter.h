#pragma once

#include "platform/app/Message.h"
#include "platform/support/SupportDefs.h"

#include <functional>
#include <string>
#include <vector>

// Who played a round together, as its recording's header names them.
struct recordedPlayers
{
    int32 iIPlayers = 2;              // 2 to kMostPlayers
    int32 iILocal = 0;                // the player whose game records the round
    std::vector<std::string> iVNames; // each player's, player 0's first
};

// Turns a game, tick by tick as the driver steps it, into the messages of its recording
// (replay/ReplayFormat.h), and hands each one flattened to a sink as soon as it is whole: the
// header with the first tick, a chunk every kTicksPerChunk ticks, the trailer at the end.
// Used on the driver's thread only; the sink must not wait on anything slow.
class RecordingWriter
{
public:
    using Sink = std::function<void(std::vector<char>&& flattened)>;

    // A game of one's own.
    RecordingWriter(Sink sink, const char* program, bigtime_t tickPeriod, int16 firstId);
    // A round played together. Names a recording cannot keep (replay/RecordedName.h)
    // become "Player 1" and so on, missing ones too.
    RecordingWriter(Sink sink, const char* program, bigtime_t tickPeriod, int16 firstId,
                    recordedPlayers players);

    bool together() const { return iIPlayers > 1; }

    // A network object that entered the arena just before the next tick; never in a round
    // played together.
    void objectEntered(const BMessage& archive);
    // The tick about to be stepped: its start and the commands its ship receives (cut to
    // kMostCommandsPerTick; in a round played together, player 0's, the others' none).
    void tickBegun(bigtime_t start, const std::string& commands);
    // In a round played together: its start and every player's commands, player 0's first
    // (a player missing has none). Each player's are cut to kMostCommandsPerTick.
    void tickBegun(bigtime_t start, const std::vector<std::string>& commands);
    // After the step: the world's digest, kept when the count of ticks asks for one.
    void tickStepped(uint64 digest);
    // Whether the count of ticks stepped so far asks for a digest after the next step.
    bool digestDue() const;
    // Flushes what is left and the trailer; nothing is taken afterwards.
    void finish(uint64 digest, float score);

    int32 ticks() const { return iITicks; }
    bool finished() const { return iBFinished; }

private:
    // Before a tick's commands: the header with the first tick, then the tick's start.
    bool beginTick(bigtime_t start);
    void appendCommands(const std::string& commands);
    void flushChunk();
    void emit(const BMessage& message);

    Sink iSink;
    std::string iSProgram;
    bigtime_t iBtTickPeriod;
    int16 iI16FirstId;
    int32 iIPlayers = 1;
    recordedPlayers iRpPlayers;
    int32 iIDigestEvery;
    bigtime_t iBtLastStart = 0;
    int32 iITicks = 0;
    int32 iIChunkFirst = 0;
    std::string iSChunkTicks;
    BMessage iMChunk;
    bool iBFinished = false;
};
