#include "net/LockStep.h"

#include <algorithm>
#include <climits>

namespace {

const std::string kNoCommands;
// A player who has left is heard, for ever after, through this tick.
const int32 kEvermore = INT32_MAX / 2;

} // namespace

LockStep::LockStep(int32 players, int32 localPlayer, int32 inputDelay)
    : iIPlayers(std::clamp<int32>(players, 2, kMostPlayers)),
      iILocal(std::clamp<int32>(localPlayer, 0, iIPlayers - 1)),
      iIDelay(std::clamp<int32>(inputDelay, 0, kMostInputDelay))
{
    // Nobody's commands act before the delay: those ticks are known, and empty.
    for (PlayerCommands& player : iAPlayers)
        player.iIThrough = iIDelay - 1;
}

bool LockStep::playing(int32 player) const
{
    return player >= 0 && player < iIPlayers &&
           iAPlayers[static_cast<size_t>(player)].iILeftAfter < 0;
}

bool LockStep::isKnown(const PlayerCommands& player, int32 tick) const
{
    return knownCommands(player, tick) != nullptr;
}

const std::string* LockStep::knownCommands(const PlayerCommands& player, int32 tick) const
{
    if (tick < iIDelay || (player.iILeftAfter >= 0 && tick > player.iILeftAfter))
        return &kNoCommands;
    auto found = player.iMKnown.find(tick);
    return found != player.iMKnown.end() ? &found->second : nullptr;
}

void LockStep::advanceThrough(PlayerCommands& player)
{
    if (player.iILeftAfter >= 0) {
        player.iIThrough = kEvermore;
        return;
    }
    while (isKnown(player, player.iIThrough + 1))
        player.iIThrough++;
}

int32 LockStep::waitingFor(int32 tick) const
{
    std::lock_guard<std::mutex> lock(iMutex);
    int32 waited = -1;
    int32 furthestBehind = INT32_MAX;
    for (int32 player = 0; player < iIPlayers; player++) {
        if (player == iILocal || !playing(player))
            continue;
        int32 through = iAPlayers[static_cast<size_t>(player)].iIThrough;
        if (tick - through > kMostBehind && through < furthestBehind) {
            waited = player;
            furthestBehind = through;
        }
    }
    return waited;
}

void LockStep::localCommands(int32 tick, const std::string& commands)
{
    if (tick < 0)
        return;
    std::lock_guard<std::mutex> lock(iMutex);
    PlayerCommands& own = iAPlayers[static_cast<size_t>(iILocal)];
    // Commands once read may have been sent: the first reading of a tick stays.
    own.iMKnown.emplace(tick + iIDelay, commands.substr(0, kMostCommandBytes));
    advanceThrough(own);
}

int32 LockStep::takeRollback()
{
    std::lock_guard<std::mutex> lock(iMutex);
    int32 tick = iIRollback;
    iIRollback = -1;
    return tick;
}

void LockStep::commandsFor(int32 tick, std::vector<std::string>& commands)
{
    std::lock_guard<std::mutex> lock(iMutex);
    commands.resize(static_cast<size_t>(iIPlayers));
    for (int32 index = 0; index < iIPlayers; index++) {
        PlayerCommands& player = iAPlayers[static_cast<size_t>(index)];
        const std::string* known = knownCommands(player, tick);
        std::string& used = commands[static_cast<size_t>(index)];
        if (known != nullptr) {
            used = *known;
        } else {
            // The last ones seen before this tick: held keys stay held.
            auto after = player.iMKnown.lower_bound(tick);
            used = after == player.iMKnown.begin() ? kNoCommands : std::prev(after)->second;
        }
        player.iMUsed[tick] = used;
    }
    iINext = std::max(iINext, tick + 1);
    forgetSettled();
}

void LockStep::forgetSettled()
{
    int32 floor = settledBelow();
    for (PlayerCommands& player : iAPlayers) {
        player.iMUsed.erase(player.iMUsed.begin(), player.iMUsed.lower_bound(floor));
        // The commands at the tick heard through stay, the last ones seen for predictions.
        int32 keepFrom = std::min(floor, player.iIThrough);
        player.iMKnown.erase(player.iMKnown.begin(), player.iMKnown.lower_bound(keepFrom));
    }
    while (iMOwnDigests.size() > kMostDigestsKept)
        iMOwnDigests.erase(iMOwnDigests.begin());
}

void LockStep::rollBackTo(int32 tick)
{
    if (iIRollback < 0 || tick < iIRollback)
        iIRollback = tick;
    // Digests of the ticks to be stepped again are of a world that will be no more.
    iMOwnDigests.erase(iMOwnDigests.upper_bound(tick), iMOwnDigests.end());
}

LockStep::Arrival LockStep::arrived(int32 player, int32 tick, const std::string& commands)
{
    std::lock_guard<std::mutex> lock(iMutex);
    if (player == iILocal || player < 0 || player >= iIPlayers || tick < 0 ||
        commands.size() > kMostCommandBytes || tick >= iINext + kMostAhead)
        return Arrival::kRefused;
    PlayerCommands& from = iAPlayers[static_cast<size_t>(player)];
    if (tick < iIDelay)
        return commands.empty() ? Arrival::kKnown : Arrival::kRefused;
    // Ticks heard already, the player's ticks after leaving and ticks settled for good.
    if (isKnown(from, tick) || tick <= from.iIThrough || tick < settledBelow())
        return Arrival::kKnown;

    from.iMKnown.emplace(tick, commands);
    advanceThrough(from);
    auto used = from.iMUsed.find(tick);
    if (used != from.iMUsed.end() && used->second != commands)
        rollBackTo(tick);
    compareDigests();
    return Arrival::kTaken;
}

LockStep::Arrival LockStep::digestArrived(int32 player, int32 ticks, uint64 digest)
{
    std::lock_guard<std::mutex> lock(iMutex);
    if (player == iILocal || player < 0 || player >= iIPlayers || ticks <= 0 ||
        ticks % kDigestEvery != 0 || ticks > iINext + kMostAhead)
        return Arrival::kRefused;
    PlayerCommands& from = iAPlayers[static_cast<size_t>(player)];
    if (!from.iMDigests.emplace(ticks, digest).second)
        return Arrival::kKnown;
    while (from.iMDigests.size() > kMostDigestsKept)
        from.iMDigests.erase(from.iMDigests.begin());
    compareDigests();
    return Arrival::kTaken;
}

void LockStep::digestAfter(int32 ticks, uint64 digest)
{
    std::lock_guard<std::mutex> lock(iMutex);
    // Commands that arrived while the world was stepped to here send it back: it will be
    // stepped again, and until then no digest of it may be taken for the one to compare.
    if (iIRollback >= 0 && iIRollback < ticks)
        return;
    iMOwnDigests[ticks] = digest;
    compareDigests();
}

bool LockStep::ownDigestFinal(int32 ticks) const
{
    if (iMOwnDigests.count(ticks) == 0 || (iIRollback >= 0 && iIRollback < ticks))
        return false;
    for (int32 player = 0; player < iIPlayers; player++) {
        if (iAPlayers[static_cast<size_t>(player)].iIThrough < ticks - 1)
            return false;
    }
    return true;
}

void LockStep::compareDigests()
{
    for (int32 index = 0; index < iIPlayers; index++) {
        PlayerCommands& player = iAPlayers[static_cast<size_t>(index)];
        for (auto theirs = player.iMDigests.begin(); theirs != player.iMDigests.end();) {
            if (!ownDigestFinal(theirs->first)) {
                ++theirs;
                continue;
            }
            if (iMOwnDigests.at(theirs->first) != theirs->second &&
                (iIPartedAt < 0 || theirs->first < iIPartedAt))
                iIPartedAt = theirs->first;
            theirs = player.iMDigests.erase(theirs);
        }
    }
}

int32 LockStep::partedAt() const
{
    std::lock_guard<std::mutex> lock(iMutex);
    return iIPartedAt;
}

bool LockStep::ownCommands(int32 tick, std::string* commands) const
{
    std::lock_guard<std::mutex> lock(iMutex);
    const PlayerCommands& own = iAPlayers[static_cast<size_t>(iILocal)];
    if (tick < 0 || tick > own.iIThrough)
        return false;
    const std::string* known = knownCommands(own, tick);
    if (known == nullptr)
        return false;
    if (commands != nullptr)
        *commands = *known;
    return true;
}

int32 LockStep::ownNewest() const
{
    std::lock_guard<std::mutex> lock(iMutex);
    return iAPlayers[static_cast<size_t>(iILocal)].iIThrough;
}

bool LockStep::ownDigest(int32 ticks, uint64* digest) const
{
    std::lock_guard<std::mutex> lock(iMutex);
    if (!ownDigestFinal(ticks))
        return false;
    if (digest != nullptr)
        *digest = iMOwnDigests.at(ticks);
    return true;
}

int32 LockStep::heardThrough(int32 player) const
{
    std::lock_guard<std::mutex> lock(iMutex);
    if (player < 0 || player >= iIPlayers)
        return -1;
    return iAPlayers[static_cast<size_t>(player)].iIThrough;
}

int32 LockStep::agreedThrough() const
{
    std::lock_guard<std::mutex> lock(iMutex);
    int32 through = kEvermore;
    for (int32 player = 0; player < iIPlayers; player++)
        through = std::min(through, iAPlayers[static_cast<size_t>(player)].iIThrough);
    return through;
}

bool LockStep::agreedCommands(int32 tick, std::vector<std::string>* commands) const
{
    std::lock_guard<std::mutex> lock(iMutex);
    if (tick < 0)
        return false;
    std::vector<std::string> agreed;
    for (int32 player = 0; player < iIPlayers; player++) {
        const PlayerCommands& of = iAPlayers[static_cast<size_t>(player)];
        const std::string* known = knownCommands(of, tick);
        if (tick > of.iIThrough || known == nullptr)
            return false;
        agreed.push_back(*known);
    }
    if (commands != nullptr)
        *commands = std::move(agreed);
    return true;
}

void LockStep::playerLeft(int32 player, int32 lastTick)
{
    std::lock_guard<std::mutex> lock(iMutex);
    if (player == iILocal || !playing(player))
        return;
    PlayerCommands& gone = iAPlayers[static_cast<size_t>(player)];
    // What was never heard cannot be agreed on: the player leaves after what was.
    lastTick = std::min(lastTick, gone.iIThrough);
    gone.iILeftAfter = std::max(lastTick, iIDelay - 1);
    gone.iMKnown.erase(gone.iMKnown.upper_bound(gone.iILeftAfter), gone.iMKnown.end());
    gone.iMDigests.clear();
    advanceThrough(gone);
    // The others' digests of later worlds were taken with the player's commands still in
    // them, which are now no more.
    for (PlayerCommands& other : iAPlayers)
        other.iMDigests.erase(other.iMDigests.upper_bound(gone.iILeftAfter + 1),
                              other.iMDigests.end());
    for (auto used = gone.iMUsed.upper_bound(gone.iILeftAfter); used != gone.iMUsed.end(); ++used) {
        if (!used->second.empty()) {
            rollBackTo(used->first);
            break;
        }
    }
    compareDigests();
}
