#include "platform/game/BackEnd.h"
#include "platform/game/GameSoundDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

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
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, kChunkFrames) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        Mix_AllocateChannels(kChannelCount);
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
        Mix_Chunk* chunk = Mix_LoadWAV_RW(stream, 0);
        SDL_RWclose(stream);
        return chunk;
    }

    void unload(void* sample) override
    {
        // Freeing a chunk first halts every channel that is playing it.
        Mix_FreeChunk(static_cast<Mix_Chunk*>(sample));
    }

    status_t play(void* sample) override
    {
        // Looking for a free channel first, rather than letting the mixer fail, keeps SDL
        // from recording an error on a thread it did not make (that record is never freed).
        const int channel = Mix_GroupAvailable(-1);
        if (channel < 0)
            return B_ERROR;
        return Mix_PlayChannel(channel, static_cast<Mix_Chunk*>(sample), 0) >= 0 ? B_OK : B_ERROR;
    }

    void stop(void* sample) override
    {
        for (int channel = 0; channel < kChannelCount; ++channel) {
            if (Mix_Playing(channel) && Mix_GetChunk(channel) == sample)
                Mix_HaltChannel(channel);
        }
    }

    bool isPlaying(void* sample) override
    {
        for (int channel = 0; channel < kChannelCount; ++channel) {
            if (Mix_Playing(channel) && Mix_GetChunk(channel) == sample)
                return true;
        }
        return false;
    }

    static MixerSoundDevice sDevice;

private:
    void close()
    {
        std::lock_guard<std::mutex> guard(mLock);
        if (!mOpen)
            return;
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        mOpen = false;
    }

    std::mutex mLock;
    bool mTried = false;
    bool mOpen = false;
};

MixerSoundDevice MixerSoundDevice::sDevice;

} // namespace

void start_sound_device()
{
    install_game_sound_device(&MixerSoundDevice::sDevice);
}
