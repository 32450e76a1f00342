#include "platform/SimpleGameSound.h"

#include "platform/EntryRef.h"
#include "platform/SoundFileCheck.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Enough channels for every effect of the game to overlap with a few copies of itself.
constexpr int kChannelCount = 16;
constexpr int kChunkFrames = 1024;

std::mutex sDeviceLock;
bool sDeviceTried = false;
bool sDeviceOpen = false;

void closeDevice()
{
    std::lock_guard<std::mutex> guard(sDeviceLock);
    if (!sDeviceOpen)
        return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sDeviceOpen = false;
}

// Opens the device on the first call of the process; later calls report that outcome.
bool openDeviceOnce()
{
    std::lock_guard<std::mutex> guard(sDeviceLock);
    if (sDeviceTried)
        return sDeviceOpen;
    sDeviceTried = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, kChunkFrames) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannelCount);
    sDeviceOpen = true;
    std::atexit(closeDevice);
    return true;
}

// The whole file, read at once: sound files are small, and the checks need all of it.
status_t readSoundFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return B_ENTRY_NOT_FOUND;
    const std::streamoff size = file.tellg();
    if (size <= 0 || static_cast<uint64_t>(size) > kLargestSoundFile)
        return B_BAD_DATA;
    bytes.resize(static_cast<size_t>(size));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size))
        return B_IO_ERROR;
    return B_OK;
}

} // namespace

BSimpleGameSound::BSimpleGameSound(const entry_ref* file)
{
    if (file == nullptr || file->IsEmpty()) {
        mStatus = B_BAD_VALUE;
        return;
    }
    if (!openDeviceOnce()) {
        mStatus = B_ERROR;
        return;
    }
    const std::string path = file->directory + "/" + file->name;
    std::vector<uint8_t> bytes;
    mStatus = readSoundFile(path, bytes);
    if (mStatus != B_OK)
        return;
    if (!soundFileHoldsWhatItAnnounces(bytes.data(), bytes.size())) {
        mStatus = B_BAD_DATA;
        return;
    }
    // The stream stays ours: the mixer does not close it on every path where decoding fails.
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (stream == nullptr) {
        mStatus = B_NO_MEMORY;
        return;
    }
    mChunk = Mix_LoadWAV_RW(stream, 0);
    SDL_RWclose(stream);
    mStatus = mChunk != nullptr ? B_OK : B_BAD_DATA;
}

BSimpleGameSound::~BSimpleGameSound()
{
    // Freeing a chunk first halts every channel that is playing it.
    if (mChunk != nullptr)
        Mix_FreeChunk(mChunk);
}

status_t BSimpleGameSound::StartPlaying()
{
    if (mChunk == nullptr)
        return mStatus;
    // Looking for a free channel first, rather than letting the mixer fail, keeps SDL from
    // recording an error on a thread it did not make (that record is never freed).
    const int channel = Mix_GroupAvailable(-1);
    if (channel < 0)
        return B_ERROR;
    return Mix_PlayChannel(channel, mChunk, 0) >= 0 ? B_OK : B_ERROR;
}

status_t BSimpleGameSound::StopPlaying()
{
    if (mChunk == nullptr)
        return mStatus;
    for (int channel = 0; channel < kChannelCount; ++channel) {
        if (Mix_Playing(channel) && Mix_GetChunk(channel) == mChunk)
            Mix_HaltChannel(channel);
    }
    return B_OK;
}

bool BSimpleGameSound::IsPlaying() const
{
    if (mChunk == nullptr)
        return false;
    for (int channel = 0; channel < kChannelCount; ++channel) {
        if (Mix_Playing(channel) && Mix_GetChunk(channel) == mChunk)
            return true;
    }
    return false;
}
