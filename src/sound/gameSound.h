#pragma once

// The game's seven sound effects; the values travel in 'play' messages.
enum gameSound
{
    gsFireProjectile = 0,
    gsRockExplosion = 1,
    gsShipImpact = 2,
    gsShipExplosion = 3,
    gsNewGame = 4,
    gsShipEngine = 5,
    gsShieldPowerUp = 6,
};

constexpr int kGameSoundCount = 7;
