#pragma once

// The game's effects as the sound tests know them.

#include "SoundFiles.h"

#include "sound/gameSound.h"

#include <ostream>
#include <string>
#include <vector>

class BApplication;

struct EffectFile
{
    gameSound which;
    const char* fileName;
};

std::ostream& operator<<(std::ostream& out, const EffectFile& effect);

// The seven effects and their files, in gameSound order.
const std::vector<EffectFile>& effectFiles();

// The process's application object (made on first call), which the sound player asks
// where the executable lies. The disk audio output is set up before it.
BApplication& testApplication();
