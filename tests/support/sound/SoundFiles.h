#pragma once

// The synthesised effects that the build puts beside a test program (see
// quell_sounds_beside in this folder's CMakeLists.txt).

#include <string>

// The "ZuffSounds" folder beside this test program, where the sound player looks for the
// effects.
std::string soundsBesideExecutable();

// How long the effect in that file of the folder lasts; 0 when it cannot be read.
double effectSeconds(const std::string& fileName);
