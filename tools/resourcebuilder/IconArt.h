#pragma once

// The program's icon, drawn at any size: a glowing blue orb lit from the upper left, with a
// small spark beside it, one palette index per pixel (see resources/IconPalette.h), rows
// from the top.

#include "platform/support/SupportDefs.h"

#include <vector>

std::vector<uint8> drawOrbIcon(int size);
