#pragma once

#include "platform/app/Looper.h"
#include "sound/gameSound.h"

class BPath;
class BSimpleGameSound;

// The sound player: a looper of its own that starts the effect named by each 'play'
// message ("sound": int16 gameSound). It loads the effects from "ZuffSounds" beside the
// executable when it is built, on the thread that builds it; afterwards only its own
// thread touches the sounds.
class soundThread : public BLooper
{
public:
    soundThread();
    ~soundThread() override;

    void MessageReceived(BMessage* message) override;
    void LoadSound(BPath directory, const char* fileName, gameSound which);

private:
    BSimpleGameSound* iSgsSounds[kGameSoundCount] = {};
};
