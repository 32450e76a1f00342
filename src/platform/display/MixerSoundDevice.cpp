#include "platform/display/MixerLibrary.h"
#include "platform/game/BackEnd.h"
#include "platform/game/GameSoundDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

namespace {

// Enough channels for every effect of the game to overlap with a few copies of itself.
constexpr int kChannelCount = 16;
constexpr int kChunkFrames = 1024;

// Game sounds on SDL_mixer: one device per process, its samples decoded chunks.
class MixerSoundDevice : public GameSoundDevice
{
public:
    bool open() override
    {
        std::lock_guard<std::mutex> guard(mLock);
        if (mTried)
            return mOpen;
        mTried = true;
        mMixer = open_mixer_library();
        if (mMixer == nullptr)
            return false;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        if (mMixer->openAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, kChunkFrames) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        mMixer->allocateChannels(kChannelCount);
        mOpen = true;
        std::atexit([] { sDevice.close(); });
        return true;
    }

    void* load(const uint8* bytes, size_t size) override
    {
        // The stream stays ours: the mixer does not close it on every path where decoding
        // fails.
        SDL_RWops* stream = SDL_RWFromConstMem(bytes, static_cast<int>(size));
        if (stream == nullptr)
            return nullptr;
        Mix_Chunk* chunk = mMixer->loadWAV(stream, 0);
        SDL_RWclose(stream);
        return chunk;
    }

    void unload(void* sample) override
    {
        // Freeing a chunk first halts every channel that is playing it.
        mMixer->freeChunk(static_cast<Mix_Chunk*>(sample));
    }

    status_t play(void* sample, float gain) override
    {
        // Looking for a free channel first, rather than letting the mixer fail, keeps SDL
        // from recording an error on a thread it did not make (that record is never freed).
        const int channel = mMixer->groupAvailable(-1);
        if (channel < 0)
            return B_ERROR;
        // A channel keeps the volume of the last sound it played.
        mMixer->volume(channel, mixerVolume(gain));
        return mMixer->playChannel(channel, static_cast<Mix_Chunk*>(sample), 0, -1) >= 0 ? B_OK
                                                                                         : B_ERROR;
    }

    void stop(void* sample) override
    {
        for (int channel = 0; channel < kChannelCount; ++channel) {
            if (mMixer->playing(channel) && mMixer->getChunk(channel) == sample)
                mMixer->haltChannel(channel);
        }
    }

    void setGain(void* sample, float gain) override
    {
        for (int channel = 0; channel < kChannelCount; ++channel) {
            if (mMixer->playing(channel) && mMixer->getChunk(channel) == sample)
                mMixer->volume(channel, mixerVolume(gain));
        }
    }

    bool isPlaying(void* sample) override
    {
        for (int channel = 0; channel < kChannelCount; ++channel) {
            if (mMixer->playing(channel) && mMixer->getChunk(channel) == sample)
                return true;
        }
        return false;
    }

    static MixerSoundDevice sDevice;

private:
    static int mixerVolume(float gain)
    {
        return static_cast<int>(std::lround(std::min(std::max(gain, 0.0f), 1.0f) * MIX_MAX_VOLUME));
    }

    void close()
    {
        std::lock_guard<std::mutex> guard(mLock);
        if (!mOpen)
            return;
        mMixer->haltChannel(-1);
        mMixer->closeAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        mOpen = false;
    }

    std::mutex mLock;
    // Set once open() has found the library; the other calls come only after it succeeded.
    const MixerLibrary* mMixer = nullptr;
    bool mTried = false;
    bool mOpen = false;
};

MixerSoundDevice MixerSoundDevice::sDevice;

} // namespace

void start_sound_device()
{
    install_game_sound_device(&MixerSoundDevice::sDevice);
}
