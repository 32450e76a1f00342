#pragma once

// A scripted game played from a new game's arena as the simulation driver plays it, and
// recorded as the driver records it: each tick begins on the world's clock, the pilot's
// commands go to the arena and into the tick's record, then collisions and moves, then the
// digest when one is due; network objects enter between two ticks, rebuilt, archived for the
// recording and put into play.

#include "platform/app/Message.h"
#include "platform/support/SupportDefs.h"
#include "replay/GameRecording.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

class RecordingWriter;
class ScriptedPilot;
class ringMaster;

// The archive another game sent for one of its objects, entering just before tick iITick.
struct arrivingObject
{
    int32 iITick = 0;
    BMessage iMArchive;
};

struct scriptedGame
{
    int32 iITicks = 3000;
    // The pattern of tick jitter: each tick begins a period plus 0 to 399 µs after the last,
    // drawn from a generator of this seed (the test's own, not the world's).
    uint32_t iU32JitterSeed = 1;
    bigtime_t iBtFirstTick = 10033333;
    int16 iI16FirstId = 0;
    std::vector<arrivingObject> iVArrivals;
};

struct recordedGame
{
    std::vector<char> iVBytes;         // the recording, as the writer's sink received it
    std::vector<size_t> iVPartEnds;    // where each flattened part ends in iVBytes
    std::map<int32, uint64> iMDigests; // the live world's digest after those ticks
    uint64 iU64FinalDigest = 0;
    float iFScore = 0;
    int32 iITicks = 0;
    int32 iIObjectsEntered = 0;
    std::vector<float> iVPlayerScores; // a round played together's, player 0's first
};

// The period the driver ticks at.
constexpr bigtime_t kScriptedTickPeriod = 33333;

// A new game's arena stepped by a pilot as the driver's live tick steps it, recorded through
// writer when there is one (it must outlive the game).
class DrivenGame
{
public:
    DrivenGame(ScriptedPilot& pilot, RecordingWriter* writer, uint32_t jitterSeed = 1,
               bigtime_t firstTick = 10033333, int16 firstId = 0);
    ~DrivenGame();
    DrivenGame(const DrivenGame&) = delete;
    DrivenGame& operator=(const DrivenGame&) = delete;

    // Another game's object enters before the next tick: rebuilt from its archive as the
    // network link rebuilds it, then taken as the driver takes it. False when not rebuilt.
    bool enter(const BMessage& archive);
    void tick();
    // The writer's end: the world's digest and score now.
    void finish();

    ringMaster& arena() const { return *iRmLive; }
    int32 ticks() const { return iITicks; }
    // The live world's digests, after the counts of ticks the writer asked for one.
    const std::map<int32, uint64>& digests() const { return iMDigests; }

private:
    ScriptedPilot& iSpPilot;
    RecordingWriter* iRwWriter;
    ringMaster* iRmLive = nullptr;
    std::unique_ptr<ringMaster> iRmArena;
    std::mt19937 iJitter;
    bigtime_t iBtStart;
    int32 iITicks = 0;
    std::map<int32, uint64> iMDigests;
};

recordedGame recordScriptedGame(ScriptedPilot& pilot, const scriptedGame& game);

// A round played together by scripted players, a hunter for each even number and a rammer
// for each odd one, stepped as its games step it with every player's commands known at
// once, and recorded as the driver records a round: every player's commands of each tick,
// and the world's digest every 30 ticks.
struct scriptedRound
{
    int32 iIPlayers = 2;
    int32 iILocalPlayer = 0; // whose game the recording says it was made in
    int32 iITicks = 600;
    bigtime_t iBtWorldStart = 7000000;
    int16 iI16FirstId = 30;
    std::vector<std::string> iVNames; // the writer's "Player 1" and so on when missing
};

recordedGame recordScriptedRound(const scriptedRound& round);

struct replayedGame
{
    int32 iITicks = 0;
    int32 iIChecks = 0;
    int32 iIHeld = 0;
    int32 iIPartedAt = -1;
    uint64 iU64FinalDigest = 0;
    float iFScore = 0;
    std::vector<float> iVPlayerScores; // a round played together's, player 0's first
};

// Steps the recording again as the headless replay does, at most mostTicks ticks, and checks
// its end when it played to it.
replayedGame replayRecording(const GameRecording& recording, int32 mostTicks = INT32_MAX);
