#pragma once

#include "controls/gamepadMapper.h"
#include "platform/app/Looper.h"
#include "replay/RecordingWriter.h"

#include <memory>
#include <string>

class BMessage;
class RecordingFile;
class RecordingPlayer;
class TogetherGame;
class TogetherRecorder;
struct TogetherRound;
class commandObject;
struct GameRecording;
class gameObject;
class keyMapper;
class ringMaster;

// The simulation driver: a looper that owns the live arena and steps it every 33,333 µs.
// Each tick polls the held keys and the gamepad into the arena's input object, collides,
// moves and flushes, and posts a snapshot of the arena to the application with 'nwrm',
// stamped with the tick's start on the real clock, the tick's number and the game's. The
// ticking drives itself: every tick ends by posting the tick message back to this looper, so
// that a new arena, a new key map or an object from the network is taken in between two
// ticks.
//
// A live game is recorded when its 'init' names a file: each tick's start and the commands
// its ship received, the network objects that entered, and the world's digest every so many
// ticks. An arena whose 'init' hands over a recording plays it back instead: the ticks
// take their starts and commands from it, paced at the replay's speed, and the keys, the
// gamepad and the network do nothing.
//
// A round played together ('init' with "together") steps every player's commands from the
// round's lock-step instead (TogetherGame): the keys and the gamepad are the local player's,
// acting a few ticks after they are read; tick N is due N periods after the round's start,
// so that a game that had to wait catches up again, a few ticks at a time. While another
// player's commands are too far behind, no tick is stepped and no snapshot posted. The
// application hears 'tgst' when the waiting, the parting of the worlds or the round's end
// changes. Such a round is recorded when its 'init' names a file, from every player's
// commands as they become agreed (TogetherRecorder).
class zuffMoveThread : public BLooper
{
public:
    // The driver's part in a networked game, which only names its tick message: a client
    // and a server tick with 'clmv' and 'srmv', a game of its own with 'simv'. All three
    // ticks are handled alike; the application always drives a game of its own.
    enum NetworkMode
    {
        kClientMode = 0,
        kServerMode = 1,
        kStandaloneMode = 2
    };

    static constexpr bigtime_t kTickPeriod = 33333;
    static constexpr bigtime_t kNetworkUpdatePeriod = 250000;

    // The key mapper is read, never owned; the application keeps old ones alive. The
    // driver owns every arena handed to it with 'init' and frees it when a later 'init'
    // replaces it, or when the driver goes.
    zuffMoveThread(keyMapper* mapper, NetworkMode mode);
    ~zuffMoveThread() override;

    void MessageReceived(BMessage* message) override;

    // Hands an object to the live arena between two ticks; safe from any thread. The
    // object passes to the arena, or is freed when it cannot be handed over.
    void AddGameObject(gameObject* object);
    // Puts a handed-over object into the live arena, unless the arena is full: objects from
    // opponents never take it beyond kMostObjectsWithOpponents.
    void GameObjectReceived(BMessage* message);
    static constexpr int32 kMostObjectsWithOpponents = 1000;
    // 'paus' with "paused": while paused no tick runs and the arena stands still; the
    // ticks that follow a resume are paced from the resume, so the game neither jumps
    // nor catches up on the time it stood.
    void setPaused(bool paused);
    bool isPaused() const { return iBPaused; }
    // 'rpsp' with "speed": how many recorded ticks a replay steps in one period, 1 to
    // kFastestReplay.
    void setReplaySpeed(int32 speed);
    static constexpr int32 kFastestReplay = 8;
    bool isReplaying() const { return iRpPlayer != nullptr; }
    bool isTogether() const { return iTgTogether != nullptr; }
    // Ticks a round played together steps back to back at most, when it is late.
    static constexpr int32 kMostCatchUp = 4;
    // How often a round that waits for a player looks again.
    static constexpr bigtime_t kWaitingLook = 2000;

    // Its address is the arena handle of every game object.
    ringMaster* iRmLive;
    keyMapper* iKmKeyMapper;
    bigtime_t iBtLastMove;
    bigtime_t iBtLastNetUpdate;
    BMessage* iMsgMove;
    bool iBQuit;
    // Reads the gamepad on every tick, on this thread alone.
    gamepadMapper iGmGamepad;

private:
    void tick();
    void liveTick();
    void replayTick();
    void togetherTick();
    // The snapshot of the tick just stepped, stamped and posted to the application.
    void publishSnapshot();
    void reportTogether();
    // Takes the arena and whatever its 'init' says about recording or replaying it.
    void takeArena(BMessage* message, ringMaster* arena);
    // The file the 'init' names for the game's recording, made and handed its parts by the
    // sink returned; none when it names no file.
    RecordingWriter::Sink openRecording(const BMessage* message);
    // 'rpen', a new arena or the end: the game's recording gets its trailer, and its name
    // when the message gives one.
    void endRecording(const BMessage* message);
    void reportReplay(bool ended);
    // The gamepad's commands go where the held keys' go; its Back button asks the
    // application for a new game.
    void pollGamepad(commandObject& input);
    void postTick();
    bool iBPaused = false;
    // Whether the tick message waits in the queue: a resume starts the chain again only
    // when a pause has let it run out.
    bool iBTickQueued = false;
    void replaceLiveArena(ringMaster* arena);

    std::unique_ptr<RecordingFile> iRfRecordingFile;
    std::unique_ptr<RecordingWriter> iRwRecording;
    std::unique_ptr<GameRecording> iGrReplay;
    std::unique_ptr<RecordingPlayer> iRpPlayer;
    int32 iIReplaySpeed = 1;
    bool iBReplayEnded = false;
    int32 iIReportedParting = -1;
    std::unique_ptr<TogetherRound> iTrRound;
    // Between the round's lock-step and the together game, which it outlives.
    std::unique_ptr<TogetherRecorder> iTrRecorder;
    std::unique_ptr<TogetherGame> iTgTogether;
    // When tick 0 of the round played together is due on the real clock.
    bigtime_t iBtRoundStart = 0;
    int32 iIReportedWaiting = -1;
    int32 iIReportedTogetherParting = -1;
    bool iBReportedRoundOver = false;
    // What the snapshots are stamped with (SnapshotStamp): the game, and its ticks so far.
    int32 iIArenasTaken = 0;
    int64 iI64TicksOfArena = 0;
};
