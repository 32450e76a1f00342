#include "replay/RecordingPlayer.h"

#include "platform/app/Archivable.h"
#include "world/NewGame.h"
#include "world/WorldDigest.h"
#include "world/gameObject.h"
#include "world/ringMaster.h"

RecordingPlayer::RecordingPlayer(const GameRecording& recording) : iRecording(recording) {}

ringMaster* newRecordedArena(ringMaster** handle, const GameRecording& recording)
{
    if (recording.together())
        return newTogetherArena(handle, recording.iI16FirstId, recording.iIPlayers,
                                recording.iILocalPlayer);
    return newGameArena(handle, recording.iI16FirstId);
}

ringMaster* RecordingPlayer::newArena(ringMaster** handle) const
{
    return newRecordedArena(handle, iRecording);
}

void RecordingPlayer::step(ringMaster& arena)
{
    if (done())
        return;
    // As the driver takes them between two ticks: rebuilt from the archive, put into play.
    while (iINextObject < iRecording.iVObjects.size() &&
           iRecording.iVObjects[iINextObject].iITick == iITicks) {
        BMessage archive(iRecording.iVObjects[iINextObject].iMArchive);
        iINextObject++;
        BArchivable* rebuilt = instantiate_object(&archive);
        auto* object = dynamic_cast<gameObject*>(rebuilt);
        if (object == nullptr) {
            delete rebuilt;
            continue;
        }
        object->iRingMasterHandle = arena.iRmHandle;
        arena.addObject(object, true);
        arena.flushObjects();
    }
    const recordedTick& tick = iRecording.iVTicks[static_cast<size_t>(iITicks)];
    arena.iWsSources.iWcClock.beginTick(tick.iBtStart);
    if (iRecording.together()) {
        tick.playerCommands(iRecording.iIPlayers, iVPlayerCommands);
        arena.playerCommands(iVPlayerCommands);
    } else {
        for (char command : tick.iSCommands)
            arena.keyboard(static_cast<unsigned char>(command));
    }
    arena.collideObjects();
    arena.moveObjects();
    iITicks++;

    auto digest = iRecording.iMDigests.find(iITicks);
    if (digest != iRecording.iMDigests.end())
        check(arena, digest->second);
}

void RecordingPlayer::checkEnd(const ringMaster& arena)
{
    if (done() && iRecording.iBEnded && iRecording.iIFinalTicks == iITicks)
        check(arena, iRecording.iU64FinalDigest);
}

void RecordingPlayer::check(const ringMaster& arena, uint64 expected)
{
    iIChecks++;
    if (worldDigest(arena) == expected)
        iIHeld++;
    else if (iIPartedAt < 0)
        iIPartedAt = iITicks;
}
