#pragma once

#include <vector>

// The game's seven sound effects, as mono samples in -1..1 at kSampleRate. Their lengths
// differ, so that a listener (or a test) can tell them apart by length alone.
struct SoundEffect
{
    const char* fileName;
    std::vector<float> (*make)();
};

// Every effect the game plays, with the file it is stored in.
const std::vector<SoundEffect>& soundEffects();

std::vector<float> makeFireProjectile(); // a quick falling laser zap
std::vector<float> makeRockExplosion();  // a noisy rumbling burst
std::vector<float> makeShipImpact();     // a dull thud with a crunch
std::vector<float> makeShipExplosion();  // a long, deep explosion
std::vector<float> makeNewGame();        // a rising, cheerful arpeggio
std::vector<float> makeShipEngine();     // a short hum and whoosh of thrust
std::vector<float> makeShieldPowerUp();  // a bright rising shimmer
