#include "ScriptedRecording.h"

#include "ScriptedPilot.h"

#include "controls/ReadCommands.h"
#include "platform/app/Archivable.h"
#include "replay/RecordingInput.h"
#include "replay/RecordingPlayer.h"
#include "replay/RecordingWriter.h"
#include "world/NewGame.h"
#include "world/WorldDigest.h"
#include "world/WorldSources.h"
#include "world/gameObject.h"
#include "world/ringMaster.h"
#include "world/ship.h"

#include <memory>
#include <string>

DrivenGame::DrivenGame(ScriptedPilot& pilot, RecordingWriter* writer, uint32_t jitterSeed,
                       bigtime_t firstTick, int16 firstId)
    : iSpPilot(pilot), iRwWriter(writer), iRmArena(newGameArena(&iRmLive, firstId)),
      iJitter(jitterSeed), iBtStart(firstTick)
{
    iRmLive = iRmArena.get();
}

DrivenGame::~DrivenGame() = default;

bool DrivenGame::enter(const BMessage& archive)
{
    // Away from the arena's world, under an identifier of the link's.
    BMessage copy(archive);
    BArchivable* rebuilt = instantiate_object(&copy);
    auto* object = dynamic_cast<gameObject*>(rebuilt);
    if (object == nullptr) {
        delete rebuilt;
        return false;
    }
    object->GetNewId();
    if (iRwWriter != nullptr) {
        BMessage entered;
        if (object->Archive(&entered, true) == B_OK)
            iRwWriter->objectEntered(entered);
    }
    object->iRingMasterHandle = &iRmLive;
    iRmLive->addObject(object, true);
    iRmLive->flushObjects();
    return true;
}

void DrivenGame::tick()
{
    // Each tick begins a period and 0 to 399 µs after the last.
    std::uniform_int_distribution<int> late(0, 399);
    if (iITicks > 0)
        iBtStart += kScriptedTickPeriod + late(iJitter);
    iRmLive->iWsSources.iWcClock.beginTick(iBtStart);
    RecordingInput commands(*iRmLive);
    if (iRmLive->iGoInput != nullptr && iRmLive->iGoInput->type() == ObjectKind::kShip)
        iSpPilot.poll(*iRmLive, *static_cast<ship*>(iRmLive->iGoInput), commands);
    if (iRwWriter != nullptr)
        iRwWriter->tickBegun(iBtStart, commands.received());
    iRmLive->collideObjects();
    iRmLive->moveObjects();
    iITicks++;
    if (iRwWriter != nullptr) {
        bool due = iRwWriter->digestDue();
        uint64 digest = due ? worldDigest(*iRmLive) : 0;
        if (due)
            iMDigests[iITicks] = digest;
        iRwWriter->tickStepped(digest);
    }
}

void DrivenGame::finish()
{
    if (iRwWriter != nullptr)
        iRwWriter->finish(worldDigest(*iRmLive), iRmLive->iGlfScore);
}

recordedGame recordScriptedGame(ScriptedPilot& pilot, const scriptedGame& game)
{
    recordedGame recorded;
    RecordingWriter writer(
        [&recorded](std::vector<char>&& bytes) {
            recorded.iVBytes.insert(recorded.iVBytes.end(), bytes.begin(), bytes.end());
            recorded.iVPartEnds.push_back(recorded.iVBytes.size());
        },
        "scripted", kScriptedTickPeriod, game.iI16FirstId);
    DrivenGame driven(pilot, &writer, game.iU32JitterSeed, game.iBtFirstTick, game.iI16FirstId);
    size_t nextArrival = 0;
    for (int32 tick = 0; tick < game.iITicks; tick++) {
        while (nextArrival < game.iVArrivals.size() &&
               game.iVArrivals[nextArrival].iITick == tick) {
            if (driven.enter(game.iVArrivals[nextArrival].iMArchive))
                recorded.iIObjectsEntered++;
            nextArrival++;
        }
        driven.tick();
    }
    recorded.iMDigests = driven.digests();
    recorded.iU64FinalDigest = worldDigest(driven.arena());
    recorded.iFScore = driven.arena().iGlfScore;
    recorded.iITicks = game.iITicks;
    driven.finish();
    return recorded;
}

recordedGame recordScriptedRound(const scriptedRound& round)
{
    recordedGame recorded;
    RecordingWriter writer(
        [&recorded](std::vector<char>&& bytes) {
            recorded.iVBytes.insert(recorded.iVBytes.end(), bytes.begin(), bytes.end());
            recorded.iVPartEnds.push_back(recorded.iVBytes.size());
        },
        "scripted", kScriptedTickPeriod, round.iI16FirstId,
        recordedPlayers{round.iIPlayers, round.iILocalPlayer, round.iVNames});
    ringMaster* live = nullptr;
    std::unique_ptr<ringMaster> arena(
        newTogetherArena(&live, round.iI16FirstId, round.iIPlayers, round.iILocalPlayer));
    live = arena.get();
    std::vector<std::unique_ptr<ScriptedPilot>> pilots;
    for (int32 player = 0; player < round.iIPlayers; player++) {
        if (player % 2 == 0)
            pilots.push_back(std::make_unique<HunterPilot>());
        else
            pilots.push_back(std::make_unique<RammingPilot>());
    }
    std::vector<std::string> commands(static_cast<size_t>(round.iIPlayers));
    for (int32 tick = 0; tick < round.iITicks; tick++) {
        for (int32 player = 0; player < round.iIPlayers; player++) {
            ReadCommands read;
            if (ship* own = live->playerShip(player)) {
                ActingWorld acting(live->iWsSources);
                pilots[static_cast<size_t>(player)]->poll(*live, *own, read);
            }
            commands[static_cast<size_t>(player)] = read.read();
        }
        bigtime_t start = round.iBtWorldStart + tick * kScriptedTickPeriod;
        writer.tickBegun(start, commands);
        live->iWsSources.iWcClock.beginTick(start);
        live->playerCommands(commands);
        live->collideObjects();
        live->moveObjects();
        bool due = writer.digestDue();
        uint64 digest = due ? worldDigest(*live) : 0;
        if (due)
            recorded.iMDigests[tick + 1] = digest;
        writer.tickStepped(digest);
    }
    recorded.iU64FinalDigest = worldDigest(*live);
    recorded.iFScore = live->iGlfScore;
    recorded.iVPlayerScores.assign(live->iGlfPlayerScore, live->iGlfPlayerScore + round.iIPlayers);
    recorded.iITicks = round.iITicks;
    writer.finish(recorded.iU64FinalDigest, recorded.iFScore);
    return recorded;
}

replayedGame replayRecording(const GameRecording& recording, int32 mostTicks)
{
    RecordingPlayer player(recording);
    ringMaster* live = nullptr;
    std::unique_ptr<ringMaster> arena(player.newArena(&live));
    live = arena.get();
    while (!player.done() && player.ticks() < mostTicks)
        player.step(*live);
    player.checkEnd(*live);

    replayedGame replayed;
    replayed.iITicks = player.ticks();
    replayed.iIChecks = player.checks();
    replayed.iIHeld = player.checksHeld();
    replayed.iIPartedAt = player.partedAt();
    replayed.iU64FinalDigest = worldDigest(*live);
    replayed.iFScore = live->iGlfScore;
    if (recording.together())
        replayed.iVPlayerScores.assign(live->iGlfPlayerScore,
                                       live->iGlfPlayerScore + recording.iIPlayers);
    return replayed;
}
