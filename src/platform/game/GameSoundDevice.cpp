/*
 * Publishes one device pointer: the release store pairs with the acquire load, so readers see a
 * fully built device.
 */
#include "platform/game/GameSoundDevice.h"

#include <atomic>

namespace {

std::atomic<GameSoundDevice*> sDevice{nullptr};

} // namespace

GameSoundDevice* game_sound_device()
{
    return sDevice.load(std::memory_order_acquire);
}

void install_game_sound_device(GameSoundDevice* device)
{
    sDevice.store(device, std::memory_order_release);
}
