#include "sim/TogetherGame.h"

#include "platform/app/Message.h"
#include "protocol/ApplicationPost.h"
#include "protocol/MessageCodes.h"
#include "sim/TogetherCommands.h"
#include "world/WorldDigest.h"
#include "world/WorldEchoes.h"
#include "world/ringMaster.h"
#include "world/ship.h"

#include <algorithm>

namespace {

// Removals told are remembered for two histories' worth of ticks: a rollback reaches back
// one.
const int32 kTicksRemovalsKept = 2 * TickHistory::kDepth;

} // namespace

TogetherGame::TogetherGame(ringMaster** handle, TogetherCommands& commands, int32 localPlayer,
                           bigtime_t worldStart)
    : iRmHandle(handle), iTcCommands(commands), iILocalPlayer(localPlayer),
      iBtWorldStart(worldStart)
{
    // The arena reported its ships as they were built; the telling goes on from there.
    iVToldScores.assign(static_cast<size_t>(arena().iIPlayers), 0.0f);
    for (int32 player = 0; player < arena().iIPlayers; player++)
        iVToldScores[static_cast<size_t>(player)] = arena().iGlfPlayerScore[player];
    iFToldShields = localShields();
}

TogetherGame::~TogetherGame() = default;

int32 TogetherGame::waitingFor() const
{
    return iTcCommands.waitingFor(iINow);
}

void TogetherGame::step(const std::string& localCommands)
{
    iTcCommands.localCommands(iINow, localCommands);
    std::vector<int16> removed;
    int32 back = iTcCommands.takeRollback();
    if (back >= 0 && back < iINow) {
        WorldEchoes silent(WorldEchoes::Sounds::kSilent);
        goBack(back);
        removed = silent.removed();
    }
    {
        WorldEchoes heard(WorldEchoes::Sounds::kPlay);
        stepTick(iINow);
        removed.insert(removed.end(), heard.removed().begin(), heard.removed().end());
    }
    iINow++;
    tell(removed);
}

void TogetherGame::settle()
{
    int32 back = iTcCommands.takeRollback();
    if (back < 0 || back >= iINow)
        return;
    WorldEchoes silent(WorldEchoes::Sounds::kSilent);
    goBack(back);
    tell(silent.removed());
}

bool TogetherGame::roundOver() const
{
    return arena().playersInPlay() == 0;
}

void TogetherGame::goBack(int32 tick)
{
    if (!iThHistory.restore(tick, arena())) {
        if (iIUnreached < 0)
            iIUnreached = tick;
        return;
    }
    iIRollbacks++;
    for (int32 again = tick; again < iINow; again++) {
        stepTick(again);
        iITicksAgain++;
    }
}

void TogetherGame::stepTick(int32 tick)
{
    ringMaster& world = arena();
    iThHistory.keep(tick, world);
    world.iWsSources.iWcClock.beginTick(iBtWorldStart + static_cast<bigtime_t>(tick) * kTickPeriod);
    iTcCommands.commandsFor(tick, iVCommands);
    world.playerCommands(iVCommands);
    world.collideObjects();
    world.moveObjects();
    int32 stepped = tick + 1;
    if (stepped % TogetherCommands::kDigestEvery == 0)
        iTcCommands.digestAfter(stepped, worldDigest(world));
}

float TogetherGame::localShields() const
{
    const ship* own = arena().playerShip(iILocalPlayer);
    return own != nullptr ? own->iGlfShieldsLeft / ship::kFullShields : 0.0f;
}

void TogetherGame::tell(const std::vector<int16>& removed)
{
    while (!iDToldRemovals.empty() && iDToldRemovals.front().first < iINow - kTicksRemovalsKept)
        iDToldRemovals.pop_front();
    BMessage left(kMsgObjectsRemoved);
    bool anyLeft = false;
    for (int16 id : removed) {
        bool told = std::any_of(iDToldRemovals.begin(), iDToldRemovals.end(),
                                [id](const std::pair<int32, int16>& r) { return r.second == id; });
        if (told)
            continue;
        iDToldRemovals.emplace_back(iINow, id);
        left.AddInt16("Object IDs", id);
        anyLeft = true;
    }
    if (anyLeft)
        postToApplication(&left);

    const ringMaster& world = arena();
    bool scoresChanged = false;
    for (int32 player = 0; player < world.iIPlayers; player++) {
        if (world.iGlfPlayerScore[player] != iVToldScores[static_cast<size_t>(player)]) {
            iVToldScores[static_cast<size_t>(player)] = world.iGlfPlayerScore[player];
            scoresChanged = true;
        }
    }
    if (scoresChanged) {
        BMessage score(kMsgScore);
        float own = iILocalPlayer >= 0 && iILocalPlayer < world.iIPlayers
                        ? iVToldScores[static_cast<size_t>(iILocalPlayer)]
                        : 0.0f;
        score.AddFloat("score", own);
        for (float each : iVToldScores)
            score.AddFloat("scores", each);
        postToApplication(&score);
    }

    float shields = localShields();
    if (shields != iFToldShields) {
        iFToldShields = shields;
        BMessage report(kMsgShields);
        report.AddFloat("shields", shields);
        postToApplication(&report);
    }
}
