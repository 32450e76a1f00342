#pragma once

// One game's part in a game played together, from joining to leaving: the link to the other
// games and each round's lock-step, on a thread of the session's own.
//
// The thread services the link every few milliseconds, whether or not the driver ticks (a
// paused round, the time between two rounds): arrived commands and digests go to the
// round's lock-step, which the driver steps from through the session (the round's
// TogetherCommands), and this game's own commands, which the session keeps as the driver
// hands them to the lock-step, go out as they are read, each datagram with every tick
// the other players have not acknowledged yet (at most 16), the newest tick heard from each
// player and the latest digest agreed on. A player who leaves in the middle of a round takes
// no more commands after the last tick every remaining game has heard from them, and the
// others go on: each game takes the last tick that every remaining game had heard from
// them, as their acknowledgements say once each game has heard that they left. So that
// every game can still go back to that tick, none steps further than the lock-step's reach
// past what every other game has acknowledged of each player.

#include "net/together/TogetherLink.h"
#include "platform/support/SupportDefs.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LockStep;
class RoundCommands;
class TogetherCommands;

// What a session tells its owner, in the order it happened.
struct SessionEvent
{
    enum class Kind
    {
        // A joiner's link was taken in: player is this game's number.
        kWelcomed,
        // name joined as player; names is every player joined now.
        kJoined,
        // name (player) left; text is "<name> left". On a joiner whose host left, the link
        // has ended (linkOpen false).
        kLeft,
        // A game was not joined: on a joiner, its own (the link has ended); on the host, the
        // joiner name turned away. text says why.
        kRefused,
        // Round number round begins: its world starts at startTime with identifier counter
        // idCounter; names are its players in the order of their ships, localPlayer is this
        // game's; commands is what the driver steps from, the round's lockStep as the session
        // sees this game's own commands go into it. tickZeroAt is when its tick 0 is due on
        // this machine's clock (system_time), as near as the link can tell the host's.
        kRoundStarted,
        // name paused or resumed (paused) every game of the round.
        kPaused,
        // name asked the host for a new round.
        kNewRoundAsked,
        // This game's digest of its world after ticks ticks, once every player's commands
        // for them were known; only when reportDigests() was asked for.
        kDigest,
    };

    Kind kind = Kind::kJoined;
    int32 player = -1;
    std::string name;
    std::string text;
    std::vector<std::string> names;
    bool linkOpen = true;
    bool paused = false;
    int32 round = 0;
    int64 startTime = 0;
    bigtime_t tickZeroAt = 0;
    int16 idCounter = 0;
    int32 localPlayer = 0;
    std::shared_ptr<TogetherCommands> commands;
    std::shared_ptr<LockStep> lockStep;
    int32 ticks = 0;
    uint64 digest = 0;
};

class TogetherSession
{
public:
    // Called on the session's thread for each event.
    using Listener = std::function<void(const SessionEvent&)>;

    // Every game of a round acts on a player's commands this many ticks after they were read:
    // none, so that a player's own keys act as soon as in a game alone; the others' games
    // step again from the tick they acted at once they arrive.
    static constexpr int32 kInputDelay = 0;
    // The most a joiner takes the host to have started a round before the round's start
    // reached it: half the longest round trip that a game played together stands.
    static constexpr bigtime_t kMostStartLead = 500000;
    // How long the thread waits on the link for something to come before it looks at what
    // this game has to send.
    static constexpr int32 kServiceWaitMs = 2;
    // A datagram goes out at least this often while a round is on, new commands or not, so
    // that what was lost is sent again and acknowledgements keep coming: every other tick.
    // Commands that differ from the newest ones sent go out at once, since the others predict
    // those; ticks that repeat them wait for the next datagram.
    static constexpr bigtime_t kResendPeriod = 66666;
    // This game's own commands kept for players who have not acknowledged them.
    static constexpr size_t kMostOwnTicksKept = 256;
    // How long a player who has left in the middle of a round is still predicted before
    // their ship takes no more commands: time for every remaining game to hear of it and
    // to tell the others how far it had heard them.
    static constexpr bigtime_t kLeaveSettling = 1000000;

    // A host, or a joiner of one, as the link's config says; InitCheck says whether its
    // socket could be made (error() why not). Nothing happens until start().
    TogetherSession(const HostConfig& config, Listener listener);
    TogetherSession(const JoinConfig& config, Listener listener);
    // Ends the thread, then says goodbye to the other games.
    ~TogetherSession();
    TogetherSession(const TogetherSession&) = delete;
    TogetherSession& operator=(const TogetherSession&) = delete;

    status_t InitCheck() const;
    const std::string& error() const { return mError; }
    bool isHost() const { return mHost; }
    // The host's port (the system's pick when 0 was asked).
    uint16 port() const { return mPort; }

    // kDigest events from now on (before start()).
    void reportDigests(bool report) { mReportDigests = report; }
    // Starts the session's thread.
    void start();

    // Requests, from any thread, carried out on the session's thread in the order made.
    // The host: the next round, for every player joined then, its world's identifiers going
    // on from idCounter; nothing while no other player is there.
    void startRound(int16 idCounter);
    // Pauses or resumes every game of the round, in this player's name.
    void setPaused(bool paused);
    // A joiner: asks the host for a new round.
    void requestNewRound();

    // What the link has dropped so far.
    LinkCounts counts() const;

private:
    struct Request
    {
        enum class Kind
        {
            kStartRound,
            kPause,
            kNewRound,
        };
        Kind kind;
        int16 idCounter = 0;
        bool paused = false;
    };

    // A round in play: its lock-step, and what the datagrams of its players have said.
    struct Round
    {
        int32 number = 0;
        std::shared_ptr<LockStep> lock;
        std::shared_ptr<RoundCommands> commands;
        int32 local = 0;
        // The round's player of each link number (-1: none), and the link number of each.
        std::array<int32, togetherLimits::kMostPlayers> indexOf{-1, -1, -1, -1};
        std::vector<int32> linkOf;
        // heard[q][p]: through which tick player q has acknowledged player p's commands.
        std::vector<std::vector<int32>> heard;
        // Each player in play, leaving (since a time, heard through a tick that no longer
        // moves) or gone from the round.
        enum class Presence
        {
            kPlaying,
            kLeaving,
            kLeft,
        };
        std::vector<Presence> presence;
        std::vector<bigtime_t> leavingSince;
        std::vector<int32> heardWhenLeaving;
        // This game's commands by tick, until every other player has acknowledged them.
        std::map<int32, std::string> ownKept;
        int32 ownRecorded = -1;
        int32 lastSentNewest = -1;
        // The commands of lastSentNewest, which the others take the next ticks to repeat.
        std::string lastSentCommands;
        bigtime_t lastSent = 0;
        int32 nextDigest = 0;
        int32 digestTick = -1;
        uint64 digest = 0;
    };

    void run();
    void carryOut(const Request& request);
    void handle(const LinkEvent& event);
    // tickZeroAt is when the host started the round, on this machine's clock.
    void beginRound(int32 number, int64 startTime, int16 idCounter, bigtime_t tickZeroAt);
    void ticksArrived(const LinkEvent& event);
    void playerLeft(int32 linkPlayer);
    // Players leaving for long enough take no more commands.
    void settleLeaving();
    // Tells the driver's side how far every other game has acknowledged each player.
    void boundSteps();
    void sendOwnTicks();
    void takeAgreedDigests();
    std::vector<std::string> rosterNames() const;
    void tell(SessionEvent event) const;

    const bool mHost;
    Listener mListener;
    std::unique_ptr<TogetherLink> mLink;
    std::string mError;
    uint16 mPort = 0;
    bool mReportDigests = false;

    std::thread mThread;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::deque<Request> mRequests;
    bool mStop = false;
    mutable std::mutex mCountsMutex;
    LinkCounts mCounts;

    // The session thread's alone.
    std::unique_ptr<Round> mRound;
};
