#pragma once

// The game kit's door to the back end that plays sounds. Game sounds hand their decoded
// samples to the installed device; until the back end installs one, there is none, and
// every sound fails to load, as when the device cannot be opened.

#include "platform/support/SupportDefs.h"

#include <cstddef>

class GameSoundDevice
{
public:
    virtual ~GameSoundDevice() = default;

    // Opens the device on the first call of the process; later calls report that outcome.
    virtual bool open() = 0;
    // Decodes a whole sound file held in memory; null when it cannot be decoded. The
    // sample belongs to the caller until it is given back to unload.
    virtual void* load(const uint8* bytes, size_t size) = 0;
    // Frees a sample, halting every copy of it that plays.
    virtual void unload(void* sample) = 0;
    // Starts the sample on a free channel at gain, 0 (silent) to 1 (as decoded); B_ERROR
    // when every channel is busy.
    virtual status_t play(void* sample, float gain) = 0;
    // Sets the gain of every copy of the sample that plays now.
    virtual void setGain(void* sample, float gain) = 0;
    virtual void stop(void* sample) = 0;
    virtual bool isPlaying(void* sample) = 0;
};

// The installed device, or null. Safe from any thread.
GameSoundDevice* game_sound_device();
// Installs device, which must live as long as the sounds made on it.
void install_game_sound_device(GameSoundDevice* device);
