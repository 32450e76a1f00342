#pragma once

#include "sound/gameSound.h"

#include <string>
#include <vector>

class BApplication;

struct EffectFile
{
    gameSound which;
    const char* fileName;
};

// The seven effects and their files, in gameSound order.
const std::vector<EffectFile>& effectFiles();

// The "ZuffSounds" folder beside this test program, where the build puts the synthesised
// effects and where the sound player looks for them.
std::string soundsBesideExecutable();

// The process's application object (made on first call), which the sound player asks
// where the executable lies. The disk audio output is set up before it.
BApplication& testApplication();
