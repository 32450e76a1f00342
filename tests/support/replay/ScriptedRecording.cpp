#include "ScriptedRecording.h"

#include "ScriptedPilot.h"

#include "controls/commandObject.h"
#include "platform/app/Archivable.h"
#include "replay/RecordingPlayer.h"
#include "replay/RecordingWriter.h"
#include "world/NewGame.h"
#include "world/WorldDigest.h"
#include "world/gameObject.h"
#include "world/ringMaster.h"
#include "world/ship.h"

#include <memory>
#include <random>
#include <string>

namespace {

// Each command to the arena, which hands it to its input object, and into the tick's record.
class arenaCommands : public commandObject
{
public:
    explicit arenaCommands(ringMaster& arena) : iRmArena(arena) {}
    void command(unsigned char command) override
    {
        if (iRmArena.iGoInput == nullptr)
            return;
        iSReceived += static_cast<char>(command);
        iRmArena.keyboard(command);
    }
    const std::string& received() const { return iSReceived; }

private:
    ringMaster& iRmArena;
    std::string iSReceived;
};

} // namespace

recordedGame recordScriptedGame(ScriptedPilot& pilot, const scriptedGame& game)
{
    recordedGame recorded;
    RecordingWriter writer(
        [&recorded](std::vector<char>&& bytes) {
            recorded.iVBytes.insert(recorded.iVBytes.end(), bytes.begin(), bytes.end());
            recorded.iVPartEnds.push_back(recorded.iVBytes.size());
        },
        "scripted", kScriptedTickPeriod, game.iI16FirstId);

    ringMaster* live = nullptr;
    std::unique_ptr<ringMaster> arena(newGameArena(&live, game.iI16FirstId));
    live = arena.get();

    std::mt19937 jitter(game.iU32JitterSeed);
    std::uniform_int_distribution<int> late(0, 399);
    bigtime_t start = game.iBtFirstTick;
    size_t nextArrival = 0;
    for (int32 tick = 0; tick < game.iITicks; tick++) {
        // Rebuilt as the network link rebuilds it, away from the arena's world, under an
        // identifier of the link's; then as the driver takes it between two ticks.
        while (nextArrival < game.iVArrivals.size() &&
               game.iVArrivals[nextArrival].iITick == tick) {
            BMessage archive(game.iVArrivals[nextArrival++].iMArchive);
            auto* object = dynamic_cast<gameObject*>(instantiate_object(&archive));
            if (object == nullptr)
                continue;
            object->GetNewId();
            BMessage entered;
            if (object->Archive(&entered, true) == B_OK)
                writer.objectEntered(entered);
            object->iRingMasterHandle = &live;
            live->addObject(object, true);
            live->flushObjects();
            recorded.iIObjectsEntered++;
        }

        if (tick > 0)
            start += kScriptedTickPeriod + late(jitter);
        live->iWsSources.iWcClock.beginTick(start);
        arenaCommands commands(*live);
        if (live->iGoInput != nullptr && live->iGoInput->type() == 2)
            pilot.poll(*live, *static_cast<ship*>(live->iGoInput), commands);
        writer.tickBegun(start, commands.received());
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
    recorded.iITicks = game.iITicks;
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
    return replayed;
}
