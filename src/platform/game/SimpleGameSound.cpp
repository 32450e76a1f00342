#include "platform/game/SimpleGameSound.h"

#include "platform/game/GameSoundDevice.h"
#include "platform/game/SoundFileCheck.h"
#include "platform/support/EntryRef.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The whole file, read at once: sound files are small, and the checks need all of it.
status_t readSoundFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    // Opening at the end lets tellg give the size before any memory is reserved.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return B_ENTRY_NOT_FOUND;
    const std::streamoff size = file.tellg();
    // tellg answers -1 on failure, which this test catches along with empty files.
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
    GameSoundDevice* device = game_sound_device();
    if (device == nullptr || !device->open()) {
        mStatus = B_ERROR;
        return;
    }
    const std::string path = file->directory + "/" + file->name;
    std::vector<uint8_t> bytes;
    mStatus = readSoundFile(path, bytes);
    if (mStatus != B_OK)
        return;
    if (!soundFileIsSafeToDecode(bytes.data(), bytes.size())) {
        mStatus = B_BAD_DATA;
        return;
    }
    mSample = device->load(bytes.data(), bytes.size());
    mStatus = mSample != nullptr ? B_OK : B_BAD_DATA;
}

BSimpleGameSound::~BSimpleGameSound()
{
    // The device is looked up afresh, so the one that loaded the sample must still be installed.
    if (mSample != nullptr)
        game_sound_device()->unload(mSample);
}

status_t BSimpleGameSound::StartPlaying()
{
    if (mSample == nullptr)
        return mStatus;
    return game_sound_device()->play(mSample, mGain);
}

status_t BSimpleGameSound::StopPlaying()
{
    if (mSample == nullptr)
        return mStatus;
    game_sound_device()->stop(mSample);
    return B_OK;
}

status_t BSimpleGameSound::SetGain(float gain)
{
    if (std::isnan(gain))
        return B_BAD_VALUE;
    mGain = std::min(std::max(gain, 0.0f), 1.0f);
    if (mSample != nullptr)
        game_sound_device()->setGain(mSample, mGain);
    return B_OK;
}

bool BSimpleGameSound::IsPlaying() const
{
    return mSample != nullptr && game_sound_device()->isPlaying(mSample);
}
