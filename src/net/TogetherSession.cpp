// The session of a game played together.
//
// [SECTION] Making and ending
// [SECTION] The session's thread
// [SECTION] What the link tells
// [SECTION] Rounds
// [SECTION] Sending this game's ticks

#include "net/TogetherSession.h"

#include "net/LockStep.h"
#include "net/together/TogetherLimits.h"
#include "platform/kernel/OS.h"

#include <algorithm>
#include <chrono>
#include <climits>

using namespace togetherLimits;

namespace {

// How long the thread rests between two looks once the link has ended.
const auto kClosedLinkRest = std::chrono::milliseconds(100);

} // namespace

// What the driver steps from: the round's lock-step, with every command of this game's own
// also kept for the session as it goes in, since the lock-step forgets old ones and a
// driver may step on while the session's thread is slow to look.
class RoundCommands : public TogetherCommands
{
public:
    explicit RoundCommands(std::shared_ptr<LockStep> lock) : mLock(std::move(lock)) {}

    int32 players() const override { return mLock->players(); }
    // Beside the lock-step's own wait, a tick is stepped only while it lies within reach of
    // a rollback from what every other game has acknowledged of each player: should that
    // player leave, every game takes their commands as far as the game that heard least,
    // and goes back to there.
    int32 waitingFor(int32 tick) const override
    {
        const int32 waited = mLock->waitingFor(tick);
        if (waited >= 0)
            return waited;
        std::lock_guard<std::mutex> lock(mMutex);
        for (size_t player = 0; player < mSlowest.size(); player++) {
            if (mSlowest[player] >= 0 && tick - mAcknowledged[player] > LockStep::kMostBehind)
                return mSlowest[player];
        }
        return -1;
    }
    // For each player, the least every other game has acknowledged of them, and which game
    // that is (-1: no other game to wait for).
    void setAcknowledged(std::vector<int32> acknowledged, std::vector<int32> slowest)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mAcknowledged = std::move(acknowledged);
        mSlowest = std::move(slowest);
    }
    void localCommands(int32 tick, const std::string& commands) override
    {
        // No more than a tick of a datagram holds, in this game's own world too; twenty
        // commands and a gamepad's send far fewer.
        const std::string kept = commands.substr(0, kMostCommandsPerTick);
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mRead.emplace(tick + mLock->inputDelay(), kept);
        }
        mLock->localCommands(tick, kept);
    }
    int32 takeRollback() override { return mLock->takeRollback(); }
    void commandsFor(int32 tick, std::vector<std::string>& commands) override
    {
        mLock->commandsFor(tick, commands);
    }
    void digestAfter(int32 ticks, uint64 digest) override { mLock->digestAfter(ticks, digest); }
    int32 partedAt() const override { return mLock->partedAt(); }
    bool agreedCommands(int32 tick, std::vector<std::string>* commands) const override
    {
        return mLock->agreedCommands(tick, commands);
    }
    bool ownDigest(int32 ticks, uint64* digest) const override
    {
        return mLock->ownDigest(ticks, digest);
    }

    // This game's commands read since the last call, by the tick they act at.
    std::map<int32, std::string> takeRead()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        std::map<int32, std::string> read;
        read.swap(mRead);
        return read;
    }

private:
    std::shared_ptr<LockStep> mLock;
    mutable std::mutex mMutex;
    std::map<int32, std::string> mRead;
    std::vector<int32> mAcknowledged;
    std::vector<int32> mSlowest;
};

// [SECTION] Making and ending

TogetherSession::TogetherSession(const HostConfig& config, Listener listener)
    : mHost(true), mListener(std::move(listener)), mLink(std::make_unique<TogetherLink>(config))
{
    mError = mLink->error();
    mPort = mLink->port();
}

TogetherSession::TogetherSession(const JoinConfig& config, Listener listener)
    : mHost(false), mListener(std::move(listener)), mLink(std::make_unique<TogetherLink>(config))
{
    mError = mLink->error();
    mPort = mLink->port();
}

TogetherSession::~TogetherSession()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStop = true;
    }
    mWake.notify_all();
    if (mThread.joinable())
        mThread.join();
    // The thread has ended: this one may use the link now.
    mLink->leave();
}

status_t TogetherSession::InitCheck() const
{
    return mLink->InitCheck();
}

void TogetherSession::start()
{
    if (mThread.joinable() || InitCheck() != B_OK)
        return;
    mThread = std::thread([this] { run(); });
}

void TogetherSession::startRound(int16 idCounter)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mRequests.push_back(Request{Request::Kind::kStartRound, idCounter, false});
    mWake.notify_all();
}

void TogetherSession::setPaused(bool paused)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mRequests.push_back(Request{Request::Kind::kPause, 0, paused});
    mWake.notify_all();
}

void TogetherSession::requestNewRound()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mRequests.push_back(Request{Request::Kind::kNewRound, 0, false});
    mWake.notify_all();
}

LinkCounts TogetherSession::counts() const
{
    std::lock_guard<std::mutex> lock(mCountsMutex);
    return mCounts;
}

void TogetherSession::tell(SessionEvent event) const
{
    if (mListener)
        mListener(event);
}

std::vector<std::string> TogetherSession::rosterNames() const
{
    std::vector<std::string> names;
    for (const RosterEntry& entry : mLink->players())
        names.push_back(entry.name);
    return names;
}

// [SECTION] The session's thread

void TogetherSession::run()
{
    std::vector<LinkEvent> events;
    for (;;) {
        std::deque<Request> requests;
        {
            std::unique_lock<std::mutex> lock(mMutex);
            // Once the link has ended, only a request or the end can change anything.
            if (!mLink->isOpen())
                mWake.wait_for(lock, kClosedLinkRest,
                               [this] { return mStop || !mRequests.empty(); });
            if (mStop)
                return;
            requests.swap(mRequests);
        }
        for (const Request& request : requests)
            carryOut(request);
        if (!mLink->isOpen()) {
            // A round goes on alone once its host has gone: its commands are still taken
            // in, and its digests.
            if (mRound != nullptr)
                sendOwnTicks();
            continue;
        }

        // The link's own wait: it ends as soon as a datagram comes.
        events.clear();
        mLink->service(kServiceWaitMs, events);
        for (const LinkEvent& event : events)
            handle(event);
        if (mRound != nullptr) {
            settleLeaving();
            boundSteps();
            sendOwnTicks();
        }
        std::lock_guard<std::mutex> lock(mCountsMutex);
        mCounts = mLink->counts();
    }
}

void TogetherSession::carryOut(const Request& request)
{
    switch (request.kind) {
    case Request::Kind::kStartRound: {
        if (!mHost || !mLink->isOpen() || mLink->players().size() < 2)
            return;
        const int32 number = mLink->round() + 1;
        const int64 startTime = system_time();
        if (mLink->startRound(number, startTime, request.idCounter) == B_OK)
            beginRound(number, startTime, request.idCounter, startTime);
        break;
    }
    case Request::Kind::kPause:
        mLink->setPaused(request.paused);
        break;
    case Request::Kind::kNewRound:
        mLink->requestNewRound();
        break;
    }
}

// [SECTION] What the link tells

void TogetherSession::handle(const LinkEvent& event)
{
    SessionEvent told;
    told.player = event.player;
    told.name = event.name;
    told.text = event.text;
    switch (event.kind) {
    case LinkEventKind::kWelcomed:
        told.kind = SessionEvent::Kind::kWelcomed;
        told.names = rosterNames();
        tell(told);
        break;
    case LinkEventKind::kJoined:
        told.kind = SessionEvent::Kind::kJoined;
        told.names = rosterNames();
        tell(told);
        break;
    case LinkEventKind::kLeft:
        playerLeft(event.player);
        told.kind = SessionEvent::Kind::kLeft;
        told.names = rosterNames();
        told.linkOpen = mLink->isOpen();
        tell(told);
        break;
    case LinkEventKind::kRefused:
        told.kind = SessionEvent::Kind::kRefused;
        told.linkOpen = mLink->isOpen();
        tell(told);
        break;
    case LinkEventKind::kTicks:
        ticksArrived(event);
        break;
    case LinkEventKind::kDigest:
        if (mRound != nullptr) {
            const int32 from = mRound->indexOf[static_cast<size_t>(event.player)];
            if (from >= 0 && from != mRound->local &&
                mRound->presence[static_cast<size_t>(from)] == Round::Presence::kPlaying)
                mRound->lock->digestArrived(from, event.tick, event.digest);
        }
        break;
    case LinkEventKind::kRoundStarted: {
        // The host started the round about half a round trip ago: every game then steps its
        // ticks at the same moments, and the input delay's worth of each player's commands
        // reaches the others in time for the tick they act at.
        const bigtime_t lead = std::min(mLink->hostRoundTrip() / 2, kMostStartLead);
        beginRound(event.round, event.startTime, event.idCounter, system_time() - lead);
        break;
    }
    case LinkEventKind::kPaused:
        told.kind = SessionEvent::Kind::kPaused;
        told.paused = event.paused;
        tell(told);
        break;
    case LinkEventKind::kNewRoundAsked:
        told.kind = SessionEvent::Kind::kNewRoundAsked;
        tell(told);
        break;
    }
}

void TogetherSession::ticksArrived(const LinkEvent& event)
{
    if (mRound == nullptr)
        return;
    Round& round = *mRound;
    const TickDatagram& ticks = event.ticks;
    const int32 from = round.indexOf[static_cast<size_t>(ticks.player)];
    if (from < 0 || from == round.local ||
        round.presence[static_cast<size_t>(from)] != Round::Presence::kPlaying)
        return;
    for (size_t i = 0; i < ticks.commands.size(); i++)
        round.lock->arrived(from, ticks.firstTick + static_cast<int32>(i), ticks.commands[i]);
    std::vector<int32>& heard = round.heard[static_cast<size_t>(from)];
    for (size_t linkPlayer = 0; linkPlayer < round.indexOf.size(); linkPlayer++) {
        const int32 of = round.indexOf[linkPlayer];
        if (of < 0)
            continue;
        // Nobody has heard ticks of this game's that it has not sent; and one past any
        // tick stays a tick.
        int32 acknowledged = std::min(ticks.acknowledged[linkPlayer], kMostTick);
        if (of == round.local)
            acknowledged = std::min(acknowledged, round.ownRecorded);
        heard[static_cast<size_t>(of)] = std::max(heard[static_cast<size_t>(of)], acknowledged);
    }
}

void TogetherSession::playerLeft(int32 linkPlayer)
{
    if (mRound == nullptr || linkPlayer < 0 || linkPlayer >= togetherLimits::kMostPlayers)
        return;
    Round& round = *mRound;
    const size_t players = round.linkOf.size();
    if (!mLink->isOpen()) {
        // The host has gone, and every other player with it: this game goes on alone, and
        // there is nobody to agree with.
        for (size_t other = 0; other < players; other++) {
            const int32 player = static_cast<int32>(other);
            if (player == round.local || round.presence[other] == Round::Presence::kLeft)
                continue;
            round.presence[other] = Round::Presence::kLeft;
            round.heardWhenLeaving[other] = round.lock->heardThrough(player);
            round.lock->playerLeft(player, round.heardWhenLeaving[other]);
        }
        return;
    }
    const int32 gone = round.indexOf[static_cast<size_t>(linkPlayer)];
    if (gone < 0 || gone == round.local ||
        round.presence[static_cast<size_t>(gone)] != Round::Presence::kPlaying)
        return;
    // From now on nothing more is taken from them here, so what this game tells the others
    // it heard stays put.
    round.presence[static_cast<size_t>(gone)] = Round::Presence::kLeaving;
    round.leavingSince[static_cast<size_t>(gone)] = system_time();
    round.heardWhenLeaving[static_cast<size_t>(gone)] = round.lock->heardThrough(gone);
}

void TogetherSession::settleLeaving()
{
    Round& round = *mRound;
    const size_t players = round.linkOf.size();
    const bigtime_t now = system_time();
    for (size_t gone = 0; gone < players; gone++) {
        if (round.presence[gone] != Round::Presence::kLeaving ||
            now - round.leavingSince[gone] < kLeaveSettling)
            continue;
        // The last tick every remaining game heard, as each has told: every game takes the
        // same, whoever heard of the leaving first.
        int32 last = round.heardWhenLeaving[gone];
        for (size_t other = 0; other < players; other++) {
            if (static_cast<int32>(other) != round.local && other != gone &&
                round.presence[other] == Round::Presence::kPlaying)
                last = std::min(last, round.heard[other][gone]);
        }
        round.presence[gone] = Round::Presence::kLeft;
        round.lock->playerLeft(static_cast<int32>(gone), last);
        // Digests this game agreed on before it heard of the leaving, of later worlds than
        // the one the player left, are taken again as the worlds are stepped again.
        const int32 lastValid = last + 1;
        if (round.digestTick > lastValid)
            round.digestTick = kNoTick;
        const int32 firstAfter = (std::max(lastValid, 0) / kDigestEvery + 1) * kDigestEvery;
        round.nextDigest = std::min(round.nextDigest, firstAfter);
    }
}

void TogetherSession::boundSteps()
{
    Round& round = *mRound;
    const size_t players = round.linkOf.size();
    std::vector<int32> acknowledged(players, kNoTick);
    std::vector<int32> slowest(players, -1);
    for (size_t player = 0; player < players; player++) {
        if (static_cast<int32>(player) == round.local ||
            round.presence[player] == Round::Presence::kLeft)
            continue;
        for (size_t other = 0; other < players; other++) {
            if (static_cast<int32>(other) == round.local || other == player ||
                round.presence[other] != Round::Presence::kPlaying)
                continue;
            if (slowest[player] < 0 || round.heard[other][player] < acknowledged[player]) {
                acknowledged[player] = round.heard[other][player];
                slowest[player] = static_cast<int32>(other);
            }
        }
    }
    round.commands->setAcknowledged(std::move(acknowledged), std::move(slowest));
}

// [SECTION] Rounds

void TogetherSession::beginRound(int32 number, int64 startTime, int16 idCounter,
                                 bigtime_t tickZeroAt)
{
    auto round = std::make_unique<Round>();
    round->number = number;
    SessionEvent told;
    told.kind = SessionEvent::Kind::kRoundStarted;
    // Every game lists the same players in the same order: the host's roster, by number.
    for (const RosterEntry& entry : mLink->players()) {
        if (entry.player < 0 || entry.player >= togetherLimits::kMostPlayers)
            continue;
        round->indexOf[static_cast<size_t>(entry.player)] =
            static_cast<int32>(round->linkOf.size());
        round->linkOf.push_back(entry.player);
        told.names.push_back(entry.name);
    }
    const int32 players = static_cast<int32>(round->linkOf.size());
    const int32 own = mLink->player();
    if (players < 2 || own < 0 || own >= togetherLimits::kMostPlayers ||
        round->indexOf[static_cast<size_t>(own)] < 0) {
        mRound.reset();
        return;
    }
    round->local = round->indexOf[static_cast<size_t>(own)];
    round->lock = std::make_shared<LockStep>(players, round->local, kInputDelay);
    round->commands = std::make_shared<RoundCommands>(round->lock);
    // Nobody's commands act before the input delay: those ticks are known, and empty.
    for (int32 tick = 0; tick < kInputDelay; tick++)
        round->ownKept[tick] = std::string();
    round->ownRecorded = kInputDelay - 1;
    round->heard.assign(static_cast<size_t>(players),
                        std::vector<int32>(static_cast<size_t>(players), kNoTick));
    round->presence.assign(static_cast<size_t>(players), Round::Presence::kPlaying);
    round->leavingSince.assign(static_cast<size_t>(players), 0);
    round->heardWhenLeaving.assign(static_cast<size_t>(players), kNoTick);
    round->nextDigest = kDigestEvery;

    told.round = number;
    told.startTime = startTime;
    told.tickZeroAt = tickZeroAt;
    told.idCounter = idCounter;
    told.localPlayer = round->local;
    told.commands = round->commands;
    told.lockStep = round->lock;
    mRound = std::move(round);
    tell(told);
}

// [SECTION] Sending this game's ticks

void TogetherSession::takeAgreedDigests()
{
    Round& round = *mRound;
    // While a player is leaving, the worlds after the last tick all will take from them are
    // not known yet: a digest of one would tell the others of a world that will be no more.
    if (std::find(round.presence.begin(), round.presence.end(), Round::Presence::kLeaving) !=
        round.presence.end())
        return;
    uint64 digest = 0;
    // A digest the lock-step no longer holds is never agreed on here: the next ones are.
    while (!round.lock->ownDigest(round.nextDigest, nullptr) &&
           round.lock->agreedThrough() >=
               round.nextDigest + kDigestEvery * static_cast<int32>(LockStep::kMostDigestsKept))
        round.nextDigest += kDigestEvery;
    while (round.lock->ownDigest(round.nextDigest, &digest)) {
        round.digestTick = round.nextDigest;
        round.digest = digest;
        if (mReportDigests) {
            SessionEvent told;
            told.kind = SessionEvent::Kind::kDigest;
            told.ticks = round.nextDigest;
            told.digest = digest;
            tell(told);
        }
        round.nextDigest += kDigestEvery;
    }
}

void TogetherSession::sendOwnTicks()
{
    Round& round = *mRound;
    LockStep& lock = *round.lock;
    // The lock-step forgets what is old; what another player may still miss is kept here.
    for (auto& [tick, commands] : round.commands->takeRead()) {
        round.ownKept.emplace(tick, std::move(commands));
        round.ownRecorded = std::max(round.ownRecorded, tick);
    }
    while (round.ownKept.size() > kMostOwnTicksKept)
        round.ownKept.erase(round.ownKept.begin());

    // What every other player has acknowledged goes out no more.
    int32 first = INT32_MAX;
    for (size_t other = 0; other < round.linkOf.size(); other++) {
        if (static_cast<int32>(other) != round.local &&
            round.presence[other] == Round::Presence::kPlaying)
            first = std::min(first, round.heard[other][static_cast<size_t>(round.local)] + 1);
    }
    takeAgreedDigests();
    if (first == INT32_MAX)
        return; // nobody left to send to
    round.ownKept.erase(round.ownKept.begin(), round.ownKept.lower_bound(first));

    const bigtime_t now = system_time();
    bool unforeseen = false;
    for (auto kept = round.ownKept.upper_bound(round.lastSentNewest);
         kept != round.ownKept.end() && !unforeseen; ++kept)
        unforeseen = kept->second != round.lastSentCommands;
    if (!unforeseen && now - round.lastSent < kResendPeriod)
        return;
    TickDatagram datagram;
    datagram.firstTick =
        round.ownKept.empty() ? std::max(0, round.ownRecorded + 1) : round.ownKept.begin()->first;
    for (const auto& [tick, commands] : round.ownKept) {
        if (datagram.commands.size() >= static_cast<size_t>(kTicksPerDatagram) ||
            tick != datagram.firstTick + static_cast<int32>(datagram.commands.size()))
            break;
        datagram.commands.push_back(commands);
    }
    for (size_t linkPlayer = 0; linkPlayer < round.indexOf.size(); linkPlayer++) {
        const int32 of = round.indexOf[linkPlayer];
        if (of < 0)
            continue;
        // A player gone stays heard as far as when they left, for the games that are still
        // settling on it.
        datagram.acknowledged[linkPlayer] =
            of == round.local ? round.ownRecorded
            : round.presence[static_cast<size_t>(of)] == Round::Presence::kPlaying
                ? std::max(kNoTick, lock.heardThrough(of))
                : round.heardWhenLeaving[static_cast<size_t>(of)];
    }
    datagram.digestTick = round.digestTick;
    datagram.digest = round.digest;
    if (mLink->sendTicks(datagram) == B_OK) {
        round.lastSent = now;
        round.lastSentNewest = round.ownRecorded;
        const auto newest = round.ownKept.find(round.ownRecorded);
        if (newest != round.ownKept.end())
            round.lastSentCommands = newest->second;
    }
}
