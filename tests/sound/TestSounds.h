#pragma once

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

// How long the effect in that file beside this program lasts; 0 when it cannot be read.
double effectSeconds(const std::string& fileName);

// The "ZuffSounds" folder beside this test program, where the build puts the synthesised
// effects and where the sound player looks for them.
std::string soundsBesideExecutable();

// The process's application object (made on first call), which the sound player asks
// where the executable lies. The disk audio output is set up before it.
BApplication& testApplication();
