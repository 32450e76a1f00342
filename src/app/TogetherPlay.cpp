// A game played together, as the application plays it.
//
// [SECTION] Texts
// [SECTION] Starting and ending
// [SECTION] What the session tells
// [SECTION] Rounds
// [SECTION] What the player asks for
// [SECTION] The Play Together window
// [SECTION] What the windows show

#include "app/TogetherPlay.h"

#include "app/CommandLine.h"
#include "app/PlayerNotices.h"
#include "app/WidgetWindows.h"
#include "app/zuffApp.h"
#include "display/togetherWindow.h"
#include "net/LockStep.h"
#include "platform/app/Application.h"
#include "platform/app/Message.h"
#include "platform/kernel/OS.h"
#include "platform/net/NetAddress.h"
#include "protocol/MessageCodes.h"
#include "sim/TogetherRound.h"
#include "sim/zuffMoveThread.h"
#include "world/NewGame.h"
#include "world/WorldVersion.h"
#include "world/ringMaster.h"
#include "world/ship.h"

#include <arpa/inet.h>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace {

// How long a notice that passes stays over the arena.
const bigtime_t kPassingFor = 8000000;
// The window's "state".
enum windowState : int32
{
    kNotTogether = 0,
    kHosting = 1,
    kJoining = 2,
    kJoinedHost = 3,
};

// [SECTION] Texts

const char* const kOnlyTheHost = "Only the host starts a new round";

// What comes after a round: the host's next one, or, once the others have gone, a game
// alone.
std::string roundOverText(bool host, bool joined)
{
    if (!joined)
        return "Round over \u2014 press N for a new game";
    return host ? "Round over \u2014 press N for the next round"
                : "Round over \u2014 the host starts the next round";
}

std::string partedText(int32 ticks)
{
    return "The games have parted at tick " + std::to_string(ticks);
}

std::string namesText(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

// A link's error as the line on standard error says it, which begins in lower case.
std::string lowerFirst(std::string text)
{
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z')
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

// Whether the address, a name or dotted, is of loopback, which only this machine reaches.
bool isLoopback(const std::string& address)
{
    const BNetAddress at(address.c_str(), 0);
    if (at.InitCheck() != B_OK)
        return address.rfind("127.", 0) == 0;
    return (ntohl(at.Host().s_addr) >> 24) == 127;
}

// A port as the window's field holds it: 1 to 65535, else 0.
int32 portOf(const char* text)
{
    if (text == nullptr || *text == '\0')
        return 0;
    int32 port = 0;
    for (const char* digit = text; *digit != '\0'; digit++) {
        if (*digit < '0' || *digit > '9' || port > 65535)
            return 0;
        port = port * 10 + (*digit - '0');
    }
    return port <= 65535 ? port : 0;
}

std::string fieldOf(const BMessage& message, const char* name)
{
    const char* text = nullptr;
    return message.FindString(name, &text) == B_OK && text != nullptr ? text : "";
}

// A game found, as the window's list shows it: its name, its players and where it is.
std::string foundGameText(const FoundGame& game)
{
    const size_t count = game.players.size();
    return game.name + " \u2014 " + std::to_string(count) +
           (count == 1 ? " player: " : " players: ") + namesText(game.players) + " \u2014 " +
           game.host + ":" + std::to_string(game.port);
}

} // namespace

// [SECTION] Starting and ending

TogetherPlay::TogetherPlay(zuffApp& app) : mApp(app) {}

TogetherPlay::~TogetherPlay()
{
    end();
}

LinkVersions TogetherPlay::versions()
{
    LinkVersions versions;
    const char* announced = std::getenv("QUELLORBS_ANNOUNCED_VERSION");
    versions.program =
        announced != nullptr && *announced != '\0' ? announced : QUELL_PROGRAM_VERSION;
    versions.world = kWorldVersion;
    return versions;
}

void TogetherPlay::start(const CommandLine& line)
{
    if (!line.iBHost && !line.iBJoin)
        return;
    TogetherStart asked;
    asked.host = line.iBHost;
    asked.address = line.iBHost ? line.iSHostAddress : line.iSJoinHost;
    asked.port = line.iBHost ? line.iIHostPort : line.iIJoinPort;
    asked.players = line.iIPlayers;
    const std::string refused = start(asked);
    if (!refused.empty())
        noteOnStandardError(lowerFirst(refused) + "; playing alone");
}

std::string TogetherPlay::start(const TogetherStart& asked)
{
    if (mSession != nullptr && !mLinkEnded)
        return mHost ? "Already hosting at " + mWhere : "Already in the game at " + mWhere;
    if (mSession != nullptr) {
        // The game whose link has ended goes, and a round of it still in play with it.
        const bool inRound = mInRound;
        endSession();
        if (inRound)
            mApp.newGame();
    }
    mHost = asked.host;
    mJoined = false;
    mLinkEnded = false;
    mWantedPlayers = asked.players;
    mAutoStarted = false;
    mRoster.clear();
    mStatus.clear();
    mWindowNote.clear();
    // The session's thread only queues what it tells, and wakes the application for the
    // first of what is queued; the post never waits for room, since the application may be
    // waiting for the session's thread to end.
    auto listener = [this](const SessionEvent& event) {
        bool wake = false;
        {
            std::lock_guard<std::mutex> lock(mQueueMutex);
            wake = mQueue.empty();
            mQueue.push_back(event);
        }
        BMessage told(kMsgTogetherEvent);
        if (wake && be_app != nullptr)
            BLooper::PostMessageIfAlive(be_app, &told);
    };
    if (mHost) {
        HostConfig config;
        config.address = asked.address;
        config.port = static_cast<uint16>(asked.port);
        config.name = mApp.playerName();
        config.versions = versions();
        // Games on the network find a host on it; one on loopback is this machine's alone.
        // Tests name where a host hears the queries, on loopback.
        config.answerDiscovery = !isLoopback(asked.address);
        BNetAddress hears;
        const char* hearsAt = std::getenv("QUELLORBS_DISCOVERY_AT");
        if (hearsAt != nullptr && hears.SetTo(hearsAt) == B_OK) {
            config.answerDiscovery = true;
            hears.GetAddr(config.discoveryAddress, config.discoveryPort);
        }
        mSession = std::make_unique<TogetherSession>(config, listener);
        mWhere = asked.address + ":" + std::to_string(mSession->port());
    } else {
        JoinConfig config;
        config.host = asked.address;
        config.port = static_cast<uint16>(asked.port);
        config.name = mApp.playerName();
        config.versions = versions();
        mSession = std::make_unique<TogetherSession>(config, listener);
        mWhere = asked.address + ":" + std::to_string(asked.port);
    }
    if (mSession->InitCheck() != B_OK) {
        const std::string refused = mSession->error();
        mSession.reset();
        return refused;
    }
    mSession->reportDigests(std::getenv("QUELLORBS_PRINT_DIGESTS") != nullptr);
    mSession->start();
    if (mHost) {
        mJoined = true;
        mRoster = {mApp.playerName()};
        hostingStatus();
    } else {
        mStatus = "Joining " + mWhere;
    }
    tellWindows();
    return "";
}

void TogetherPlay::end()
{
    mFinder.stop();
    endSession();
}

void TogetherPlay::endSession()
{
    // The session's thread ends first: nothing is queued after this.
    mSession.reset();
    std::lock_guard<std::mutex> lock(mQueueMutex);
    mQueue.clear();
}

// [SECTION] What the session tells

void TogetherPlay::sessionReported()
{
    std::deque<SessionEvent> told;
    {
        std::lock_guard<std::mutex> lock(mQueueMutex);
        told.swap(mQueue);
    }
    if (told.empty())
        return;
    for (const SessionEvent& event : told)
        take(event);
    tellWindows();
}

void TogetherPlay::take(const SessionEvent& event)
{
    switch (event.kind) {
    case SessionEvent::Kind::kWelcomed:
        mJoined = true;
        mRoster = event.names;
        mStatus = "Joined " + mWhere + " \u2014 the host starts the round";
        noteOnStandardError("joined the game at " + mWhere + " with " + namesText(event.names));
        break;
    case SessionEvent::Kind::kJoined:
        // A joiner hears of those who were there before it as it is welcomed.
        if (event.names == mRoster)
            break;
        mRoster = event.names;
        passing(event.name + " joined");
        noteOnStandardError(event.name + " joined");
        if (mHost && !mInRound)
            hostingStatus();
        if (mHost && mWantedPlayers > 0 && !mAutoStarted &&
            static_cast<int32>(mRoster.size()) >= mWantedPlayers && mSession != nullptr) {
            mAutoStarted = true;
            mSession->startRound(mApp.iI16LastShipId);
        }
        break;
    case SessionEvent::Kind::kLeft:
        mRoster = event.names;
        passing(event.text);
        noteOnStandardError(event.text);
        if (!event.linkOpen) {
            // The host has gone: this game plays on alone.
            mJoined = false;
            mLinkEnded = true;
            mWindowNote = event.text;
            mStatus.clear();
        } else if (mHost && !mInRound) {
            hostingStatus();
        }
        break;
    case SessionEvent::Kind::kRefused:
        noteOnStandardError(event.text);
        if (!event.linkOpen) {
            mJoined = false;
            mLinkEnded = true;
            mWindowNote = event.text;
            mStatus = event.text;
        } else {
            passing(event.text);
        }
        break;
    case SessionEvent::Kind::kRoundStarted:
        roundStarted(event);
        break;
    case SessionEvent::Kind::kPaused:
        // A round that has ended stands still whatever is asked.
        if (!mInRound || mDriverHeld)
            break;
        mApp.setPaused(event.paused, false);
        mPausedBy = event.paused ? event.name : std::string();
        break;
    case SessionEvent::Kind::kNewRoundAsked:
        passing(event.name + " asks for a new round");
        break;
    case SessionEvent::Kind::kDigest:
        std::fprintf(stderr, "quellorbs: digest after %" PRId32 " ticks: %016" PRIx64 "\n",
                     event.ticks, event.digest);
        break;
    }
}

// [SECTION] Rounds

void TogetherPlay::roundStarted(const SessionEvent& event)
{
    if (mApp.iMoveThread == nullptr || event.commands == nullptr)
        return;
    const int32 players = static_cast<int32>(event.names.size());
    mInRound = true;
    mRoundNames = event.names;
    mLocal = event.localPlayer;
    mRoundOver = false;
    mParted = -1;
    mWaitingFor.clear();
    mPausedBy.clear();
    mStatus.clear();
    noteOnStandardError("round " + std::to_string(event.round) + " begins with " +
                        namesText(event.names));

    // A new round is there to be played, as a new game is.
    mApp.setPaused(false, false);
    mApp.endGameInPlay();
    mApp.iI16NextFirstId = event.idCounter;
    ringMaster* arena =
        newTogetherArena(&mApp.iMoveThread->iRmLive, event.idCounter, players, mLocal);
    ringMaster* live = nullptr;
    mApp.beginGame(arena, live);
    // This game's record is its own player's score, once that player's ship has burst.
    mApp.iGameOverWatch.newGame(arena->iGoInput->iI16GoId, mLocal);
    // Games that follow go on from the round's last ship.
    if (const ship* last = arena->playerShip(players - 1))
        mApp.iI16LastShipId = last->iI16GoId;

    BMessage init(kMsgInitArena);
    init.AddPointer("ringMaster", live);
    init.AddInt16("first id", event.idCounter);
    TogetherRound* round = new TogetherRound;
    round->iTcCommands = event.commands;
    round->iILocalPlayer = mLocal;
    round->iBtWorldStart = event.startTime;
    round->iBtLocalStart = event.tickZeroAt;
    round->iVNames = event.names;
    init.AddPointer("together", round);
    // Recorded as a game of one's own is, named and kept at its end the same way.
    const std::string recording = mApp.newRecordingPath();
    if (!recording.empty()) {
        init.AddString("recording", recording);
        mApp.iBRecordingGame = true;
    }
    if (mApp.iMoveThread->PostMessage(&init) != B_OK)
        delete round;
    holdDriver(false);
    mApp.tellWindowsOfReplay();
    BMessage score(kMsgScore);
    score.AddFloat("score", 0);
    mApp.passToControlWindow(&score);
}

void TogetherPlay::leaveRound()
{
    holdDriver(false);
    mInRound = false;
    mRoundNames.clear();
    mLocal = -1;
    mWaitingFor.clear();
    mPausedBy.clear();
    if (!mJoined)
        mStatus.clear();
    else if (mHost)
        hostingStatus();
}

void TogetherPlay::holdDriver(bool held)
{
    if (held == mDriverHeld || mApp.iMoveThread == nullptr)
        return;
    mDriverHeld = held;
    // The driver alone: the windows show no "Paused", the round's notice says why.
    BMessage pause(kMsgPause);
    pause.AddBool("paused", held || mApp.isPaused());
    mApp.iMoveThread->PostMessage(&pause);
}

void TogetherPlay::driverReported(const BMessage& message)
{
    // Reports of the round replaced by this one may still come in until its first copy.
    if (!mInRound || !mApp.iGameOverWatch.reportsAreOfThisGame())
        return;
    int32 waiting = -1;
    int32 parted = -1;
    bool over = false;
    message.FindInt32("waiting", &waiting);
    message.FindInt32("parted", &parted);
    message.FindBool("round over", &over);
    mWaitingFor = waiting >= 0 && static_cast<size_t>(waiting) < mRoundNames.size()
                      ? mRoundNames[static_cast<size_t>(waiting)]
                      : std::string();
    if (parted >= 0 && mParted < 0) {
        // The round ends here: the world stands as it parted, and the record of this game's
        // player is kept.
        mParted = parted;
        mStatus = partedText(parted);
        noteOnStandardError(mStatus);
        if (mApp.iGameOverWatch.endRound())
            mApp.recordScore(mApp.iGameOverWatch.score());
        holdDriver(true);
    }
    if (over && !mRoundOver) {
        mRoundOver = true;
        if (mParted < 0)
            mStatus = roundOverText(mHost, mJoined && (!mHost || mRoster.size() > 1));
        noteOnStandardError("round over");
    }
    tellWindows();
}

// [SECTION] What the player asks for

bool TogetherPlay::newGameAsked()
{
    if (mSession == nullptr || !mJoined) {
        // A game alone: what was said of the game played together is over.
        if (mInRound || !mStatus.empty()) {
            if (mInRound)
                leaveRound();
            mStatus.clear();
            tellWindows();
        }
        return false;
    }
    if (mHost) {
        // A host alone plays a game of its own.
        if (mRoster.size() < 2) {
            if (mInRound)
                leaveRound();
            tellWindows();
            return false;
        }
        mSession->startRound(mApp.iI16LastShipId);
        return true;
    }
    passing(kOnlyTheHost);
    mSession->requestNewRound();
    tellWindows();
    return true;
}

bool TogetherPlay::pauseAsked()
{
    if (!inTogetherGame())
        return false;
    if (mDriverHeld)
        return true;
    const bool paused = !mApp.isPaused();
    mApp.setPaused(paused, false);
    mSession->setPaused(paused);
    mPausedBy = paused ? mApp.playerName() : std::string();
    tellWindows();
    return true;
}

bool TogetherPlay::inTogetherGame() const
{
    return mSession != nullptr && mJoined && mInRound;
}

// [SECTION] The Play Together window

void TogetherPlay::showWindow()
{
    if (mWindow == nullptr)
        mWindow = new togetherWindow(mApp.playerName(), kDefaultPort);
    bringUpWindow(mWindow);
    mFinder.look();
    tellTogetherWindow();
}

void TogetherPlay::windowAsked(const BMessage& asked)
{
    const std::string what = fieldOf(asked, "ask");
    if (what == "look") {
        mFinder.look();
    } else if (what == "start") {
        if (mHost && mSession != nullptr && mRoster.size() >= 2)
            mSession->startRound(mApp.iI16LastShipId);
    } else if (what == "host" || what == "join") {
        TogetherStart wanted;
        wanted.host = what == "host";
        wanted.address = fieldOf(asked, wanted.host ? "address" : "host");
        // An address left out is loopback's, so that nothing listens on the network unasked.
        if (wanted.host && wanted.address.empty())
            wanted.address = "127.0.0.1";
        wanted.port = portOf(fieldOf(asked, "port").c_str());
        const std::string name = fieldOf(asked, "name");
        std::string refused;
        if (wanted.port == 0)
            refused = "A port is a number from 1 to 65535";
        else if (wanted.address.empty())
            refused = "Name the host to join";
        if (refused.empty()) {
            // The name the others see, and this game's records, as --player gives them.
            if (!name.empty() && (mSession == nullptr || mLinkEnded))
                mApp.setPlayerName(name.c_str());
            refused = start(wanted);
        }
        if (!refused.empty()) {
            mWindowNote = refused;
            noteOnStandardError(lowerFirst(refused));
        }
    }
    tellTogetherWindow();
}

void TogetherPlay::gamesFound()
{
    tellTogetherWindow();
}

bool TogetherPlay::endWindow(bigtime_t patience)
{
    return endHidingWindow(mWindow, patience);
}

std::string TogetherPlay::windowStatus() const
{
    if (mSession == nullptr || mLinkEnded)
        return mWindowNote.empty() ? "Not playing together" : mWindowNote;
    if (!mInRound)
        return mStatus;
    const std::string round = "In a round with " + namesText(mRoundNames);
    return mStatus.empty() ? round : round + ": " + mStatus;
}

void TogetherPlay::tellTogetherWindow()
{
    if (mWindow == nullptr)
        return;
    BMessage state(kMsgTogetherWindow);
    const bool running = mSession != nullptr && !mLinkEnded;
    state.AddInt32("state", !running  ? kNotTogether
                            : mHost   ? kHosting
                            : mJoined ? kJoinedHost
                                      : kJoining);
    state.AddString("status", windowStatus().c_str());
    if (running) {
        for (const std::string& name : mRoster)
            state.AddString("players", name.c_str());
    }
    state.AddBool("can start", running && mHost && mRoster.size() >= 2);
    for (const FoundGame& game : mFinder.games()) {
        state.AddString("game", foundGameText(game).c_str());
        state.AddString("game host", game.host.c_str());
        state.AddInt32("game port", game.port);
    }
    state.AddBool("looking", mFinder.looking());
    BLooper::PostMessageIfAlive(mWindow, &state);
}

// [SECTION] What the windows show

void TogetherPlay::hostingStatus()
{
    const size_t joined = mRoster.size();
    if (mWantedPlayers > 0 && !mAutoStarted)
        mStatus = "Hosting at " + mWhere + " \u2014 " + std::to_string(joined) + " of " +
                  std::to_string(mWantedPlayers) + " players";
    else if (joined < 2)
        mStatus = "Hosting at " + mWhere + " \u2014 waiting for players";
    else
        mStatus = "Hosting at " + mWhere + " \u2014 " + std::to_string(joined) +
                  " players: press N to start a round";
}

void TogetherPlay::passing(const std::string& text)
{
    mPassing.emplace_back(text, system_time() + kPassingFor);
}

void TogetherPlay::windowOpened(zuffWindow* window)
{
    if (mSession != nullptr || mInRound)
        tellWindows(window);
}

void TogetherPlay::tellWindows(zuffWindow* only)
{
    const bigtime_t now = system_time();
    std::vector<std::pair<std::string, bigtime_t>> still;
    for (const auto& notice : mPassing) {
        if (notice.second > now)
            still.push_back(notice);
    }
    mPassing.swap(still);

    BMessage display(kMsgTogetherDisplay);
    if (mInRound) {
        for (const std::string& name : mRoundNames)
            display.AddString("names", name);
    }
    display.AddInt32("local", mInRound ? mLocal : -1);
    auto notice = [&display](const std::string& text, bigtime_t until) {
        display.AddString("notice", text);
        display.AddInt64("until", until);
    };
    if (!mStatus.empty())
        notice(mStatus, 0);
    if (!mWaitingFor.empty())
        notice("Waiting for " + mWaitingFor, 0);
    if (!mPausedBy.empty())
        notice("Paused by " + mPausedBy, 0);
    for (const auto& [text, until] : mPassing)
        notice(text, until);
    if (only != nullptr) {
        mApp.postToWindow(only, &display);
        return;
    }
    mApp.forwardToZuffWindows(&display);
    tellTogetherWindow();
}
