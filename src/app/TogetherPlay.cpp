// A game played together, as the application plays it.
//
// [SECTION] Texts
// [SECTION] Starting and ending
// [SECTION] What the session tells
// [SECTION] Rounds
// [SECTION] What the player asks for
// [SECTION] What the windows show

#include "app/TogetherPlay.h"

#include "app/CommandLine.h"
#include "app/PlayerNotices.h"
#include "app/zuffApp.h"
#include "net/LockStep.h"
#include "platform/app/Application.h"
#include "platform/app/Message.h"
#include "platform/kernel/OS.h"
#include "protocol/MessageCodes.h"
#include "sim/TogetherRound.h"
#include "sim/zuffMoveThread.h"
#include "world/NewGame.h"
#include "world/WorldVersion.h"
#include "world/ringMaster.h"
#include "world/ship.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace {

// How long a notice that passes stays over the arena.
const bigtime_t kPassingFor = 8000000;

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

bool isLoopback(const std::string& address)
{
    return address.rfind("127.", 0) == 0;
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
    if ((!line.iBHost && !line.iBJoin) || mSession != nullptr)
        return;
    mHost = line.iBHost;
    mWantedPlayers = line.iIPlayers;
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
        config.address = line.iSHostAddress;
        config.port = static_cast<uint16>(line.iIHostPort);
        config.name = mApp.playerName();
        config.versions = versions();
        // Games on the network find a host on it; one on loopback is this machine's alone.
        config.answerDiscovery = !isLoopback(line.iSHostAddress);
        mSession = std::make_unique<TogetherSession>(config, listener);
        mWhere = line.iSHostAddress + ":" + std::to_string(mSession->port());
    } else {
        JoinConfig config;
        config.host = line.iSJoinHost;
        config.port = static_cast<uint16>(line.iIJoinPort);
        config.name = mApp.playerName();
        config.versions = versions();
        mSession = std::make_unique<TogetherSession>(config, listener);
        mWhere = line.iSJoinHost + ":" + std::to_string(line.iIJoinPort);
    }
    if (mSession->InitCheck() != B_OK) {
        noteOnStandardError(lowerFirst(mSession->error()) + "; playing alone");
        mSession.reset();
        return;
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
}

void TogetherPlay::end()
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
            mStatus.clear();
        } else if (mHost && !mInRound) {
            hostingStatus();
        }
        break;
    case SessionEvent::Kind::kRefused:
        noteOnStandardError(event.text);
        if (!event.linkOpen) {
            mJoined = false;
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
    if (only != nullptr)
        mApp.postToWindow(only, &display);
    else
        mApp.forwardToZuffWindows(&display);
}
