#pragma once

// A game played together, as the application plays it: hosting or joining as the command
// line or the Play Together window asks, one game played together at a time; each round begun in
// every game when the host starts it, viewed from this game's own player's ship; the host's New
// Game starting the next round for all; a pause for every game of the round, in the name of whoever
// asked; and what the game tells the player about the round, over every game window, in the Play
// Together window and in a line on standard error. Runs on the application's loop, except the
// session's listener and the look for games on the network.

#include "app/GameFinder.h"
#include "net/TogetherSession.h"
#include "platform/support/SupportDefs.h"

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class BMessage;
struct CommandLine;
class togetherWindow;
struct LinkVersions;
class zuffApp;
class zuffWindow;

// What hosting or joining takes, from the command line or the window.
struct TogetherStart
{
    bool host = false;
    // The address a host takes players on, or the host a joiner joins.
    std::string address = "127.0.0.1";
    int32 port = 0;
    // With a host: the round starts by itself once this many have joined (0: the host
    // starts it).
    int32 players = 0;
};

class TogetherPlay
{
public:
    // The port the window offers a host and a joiner.
    static constexpr int32 kDefaultPort = 5501;

    explicit TogetherPlay(zuffApp& app);
    ~TogetherPlay();
    TogetherPlay(const TogetherPlay&) = delete;
    TogetherPlay& operator=(const TogetherPlay&) = delete;

    // Start-up, once the driver runs: hosts with --host, joins with --join; a socket that
    // cannot be opened is said on standard error, and the game plays alone.
    void start(const CommandLine& line);
    // Hosts or joins in the application's player's name: "" once the session runs, else why
    // not, in the session's words. Refused while a game played together goes on; one whose
    // link has ended (refused, or its host gone) gives way, and a round of it still in play
    // gives way to a game alone.
    std::string start(const TogetherStart& asked);
    // Quitting: says goodbye to the other games and ends the session's and the look's
    // threads.
    void end();

    // 'tgsh': brings up the Play Together window (made on first use) and looks for games on
    // the network.
    void showWindow();
    // 'tgak' from the window: hosts, joins, starts a round or looks again.
    void windowAsked(const BMessage& asked);
    // 'tgfd': the look for games has found more, or ended.
    void gamesFound();
    // Shutdown: ends the window; false while it cannot be locked within patience.
    bool endWindow(bigtime_t patience);

    // 'tgev': takes in what the session has told since the last one.
    void sessionReported();
    // 'tgst' from the driver: who the round waits for, where the worlds parted, whether the
    // round is over.
    void driverReported(const BMessage& message);
    // New Game, N or the gamepad's Back: true when this part has taken it (the host starts
    // the next round for every player, another player is told that only the host may);
    // false when a game alone follows.
    bool newGameAsked();
    // P or the gamepad's Start: true when this part has taken it (every game of the round
    // pauses or goes on).
    bool pauseAsked();
    // Whether a round played together is in play with the others, which the keyboard
    // leaving does not pause.
    bool inTogetherGame() const;
    // A game window just opened: it is told the players and the notices.
    void windowOpened(zuffWindow* window);

    // What games must share to play together: the program's version (or, for tests, the
    // one QUELLORBS_ANNOUNCED_VERSION names) and the world's.
    static LinkVersions versions();

private:
    // Ends the session's thread and forgets what it queued.
    void endSession();
    void take(const SessionEvent& event);
    void roundStarted(const SessionEvent& event);
    // The round's arena is no longer in play (a game alone follows).
    void leaveRound();
    void holdDriver(bool held);
    void hostingStatus();
    void passing(const std::string& text);
    // Tells every game window, or the one given, what to show; and the Play Together window.
    void tellWindows(zuffWindow* only = nullptr);
    void tellTogetherWindow();
    std::string windowStatus() const;

    zuffApp& mApp;
    std::unique_ptr<TogetherSession> mSession;
    // Filled by the session's thread, emptied on the application's loop.
    std::mutex mQueueMutex;
    std::deque<SessionEvent> mQueue;

    bool mHost = false;
    // The host, and a joiner once welcomed, until its link ends.
    bool mJoined = false;
    // The session's link has ended: refused, or its host gone.
    bool mLinkEnded = false;
    // Why the last game asked for did not start, or how the last one ended, for the window.
    std::string mWindowNote;
    std::string mWhere; // the host's address and port
    int32 mWantedPlayers = 0;
    bool mAutoStarted = false;
    std::vector<std::string> mRoster;

    // The round whose arena is in play.
    bool mInRound = false;
    std::vector<std::string> mRoundNames;
    int32 mLocal = -1;
    bool mRoundOver = false;
    int32 mParted = -1;
    // The driver stands still: the worlds have parted and the round has ended.
    bool mDriverHeld = false;

    // What the windows show: a line on where the game stands, who the round waits for, who
    // paused it, and notices that pass.
    std::string mStatus;
    std::string mWaitingFor;
    std::string mPausedBy;
    std::vector<std::pair<std::string, bigtime_t>> mPassing;

    togetherWindow* mWindow = nullptr;
    GameFinder mFinder;
};
