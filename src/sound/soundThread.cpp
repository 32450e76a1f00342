#include "sound/soundThread.h"

#include "platform/app/Message.h"
#include "platform/game/SimpleGameSound.h"
#include "platform/storage/AppData.h"
#include "platform/storage/Entry.h"
#include "platform/storage/Path.h"
#include "protocol/MessageCodes.h"

namespace {

constexpr int32 kQueueCapacity = 100;

// "ZuffSounds" among the data shipped with the running program; an uninitialised path when
// it cannot be found.
BPath soundsDirectory()
{
    BPath directory;
    find_app_data("ZuffSounds", &directory);
    return directory;
}

} // namespace

soundThread::soundThread() : BLooper(nullptr, B_NORMAL_PRIORITY, kQueueCapacity)
{
    const BPath directory = soundsDirectory();
    LoadSound(directory, "shipImpact.aiff", gsShipImpact);
    LoadSound(directory, "shipEngine.aiff", gsShipEngine);
    LoadSound(directory, "shieldPowerUp.aiff", gsShieldPowerUp);
    LoadSound(directory, "newGame.aiff", gsNewGame);
    LoadSound(directory, "fireProjectile.aiff", gsFireProjectile);
    LoadSound(directory, "rockExplosion.aiff", gsRockExplosion);
    LoadSound(directory, "shipExplosion.aiff", gsShipExplosion);
}

soundThread::~soundThread()
{
    for (BSimpleGameSound*& sound : iSgsSounds) {
        delete sound;
        sound = nullptr;
    }
}

void soundThread::LoadSound(BPath directory, const char* fileName, gameSound which)
{
    if (which < 0 || which >= kGameSoundCount)
        return;
    // Loading into a slot again replaces what it held.
    delete iSgsSounds[which];
    iSgsSounds[which] = nullptr;

    directory.Append(fileName);
    if (directory.InitCheck() != B_OK)
        return;
    entry_ref ref;
    if (get_ref_for_path(directory.Path(), &ref) != B_OK)
        return;
    iSgsSounds[which] = new BSimpleGameSound(&ref);
}

void soundThread::setPaused(bool paused)
{
    iBPaused = paused;
    if (!paused)
        return;
    // The effects are short: one cut off by a pause is not worth resuming halfway.
    for (BSimpleGameSound* sound : iSgsSounds) {
        if (sound != nullptr)
            sound->StopPlaying();
    }
}

void soundThread::MessageReceived(BMessage* message)
{
    switch (message->what) {
    case kMsgPlaySound: {
        int16 which = -1;
        if (message->FindInt16("sound", &which) != B_OK)
            return;
        if (iBPaused || which < 0 || which >= kGameSoundCount || iSgsSounds[which] == nullptr)
            return;
        iSgsSounds[which]->StartPlaying();
        break;
    }
    case kMsgPause: {
        bool paused = false;
        if (message->FindBool("paused", &paused) == B_OK)
            setPaused(paused);
        break;
    }
    default:
        BLooper::MessageReceived(message);
        break;
    }
}
