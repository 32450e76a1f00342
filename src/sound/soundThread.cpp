#include "sound/soundThread.h"

#include "platform/app/Message.h"
#include "platform/game/SimpleGameSound.h"
#include "platform/storage/AppData.h"
#include "platform/storage/Entry.h"
#include "platform/storage/Path.h"
#include "protocol/MessageCodes.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32 kQueueCapacity = 100;

struct EffectFile
{
    const char* name;
    gameSound which;
};

const EffectFile kEffectFiles[] = {
    {"shipImpact.aiff", gsShipImpact},         {"shipEngine.aiff", gsShipEngine},
    {"shieldPowerUp.aiff", gsShieldPowerUp},   {"newGame.aiff", gsNewGame},
    {"fireProjectile.aiff", gsFireProjectile}, {"rockExplosion.aiff", gsRockExplosion},
    {"shipExplosion.aiff", gsShipExplosion},
};

// "ZuffSounds" among the data shipped with the running program; an uninitialised path when
// it cannot be found.
BPath soundsDirectory()
{
    BPath directory;
    find_app_data("ZuffSounds", &directory);
    return directory;
}

} // namespace

soundThread::soundThread() : BLooper(nullptr, B_NORMAL_PRIORITY, kQueueCapacity) {}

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
    iBLoadedByName[which] = true;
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
    iSgsSounds[which]->SetGain(iFGain);
}

void soundThread::loadEffects()
{
    if (iBEffectsLoaded)
        return;
    iBEffectsLoaded = true;
    const BPath directory = soundsDirectory();
    for (const EffectFile& effect : kEffectFiles) {
        if (!iBLoadedByName[effect.which])
            LoadSound(directory, effect.name, effect.which);
    }
}

// The loading message is the player's own business, taken before MessageReceived, so that a
// player that handles requests its own way still gets its effects.
void soundThread::DispatchMessage(BMessage* message, BHandler* handler)
{
    if (message->what == kMsgLoadEffects && handler == this) {
        loadEffects();
        return;
    }
    BLooper::DispatchMessage(message, handler);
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

void soundThread::setGain(float gain)
{
    if (std::isnan(gain))
        return;
    iFGain = std::min(std::max(gain, 0.0f), 1.0f);
    for (BSimpleGameSound* sound : iSgsSounds) {
        if (sound != nullptr)
            sound->SetGain(iFGain);
    }
}

void soundThread::MessageReceived(BMessage* message)
{
    switch (message->what) {
    case kMsgPlaySound: {
        int16 which = -1;
        if (message->FindInt16("sound", &which) != B_OK)
            return;
        loadEffects();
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
    case kMsgEffectsGain: {
        float gain = 1;
        if (message->FindFloat("gain", &gain) == B_OK)
            setGain(gain);
        break;
    }
    default:
        BLooper::MessageReceived(message);
        break;
    }
}
