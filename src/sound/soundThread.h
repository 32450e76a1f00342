#pragma once

#include "platform/app/Looper.h"
#include "sound/gameSound.h"

class BPath;
class BSimpleGameSound;

// The sound player: a looper of its own that starts the effect named by each 'play'
// message ("sound": int16 gameSound). It loads the effects from "ZuffSounds" beside the
// executable on its own thread, when asked to ('ldfx', which the application sends once
// the game windows have drawn, so that opening the sound library and decoding do not
// hold up the first frames) or before the first play request, whichever comes first; an
// effect loaded with LoadSound before Run keeps that file. Once it runs, only its own thread
// touches the sounds. While the game is paused ('paus' with "paused" true) every sound is stopped
// and no 'play' starts one. Every effect plays at the gain of the last 'sgan' ("gain", 0 to 1;
// 1 until one comes), also those loaded after it, and those playing follow it at once.
class soundThread : public BLooper
{
public:
    soundThread();
    ~soundThread() override;

    void MessageReceived(BMessage* message) override;
    void DispatchMessage(BMessage* message, BHandler* handler) override;
    void LoadSound(BPath directory, const char* fileName, gameSound which);
    void setPaused(bool paused);
    bool isPaused() const { return iBPaused; }
    // The gain of every effect, kept within 0 and 1; a gain that is no number is ignored.
    void setGain(float gain);
    float gain() const { return iFGain; }

private:
    void loadEffects();

    bool iBPaused = false;
    float iFGain = 1;
    bool iBEffectsLoaded = false;
    bool iBLoadedByName[kGameSoundCount] = {};
    BSimpleGameSound* iSgsSounds[kGameSoundCount] = {};
};
