#pragma once

// A short cue that tells the player a request was not understood.

#include "platform/support/SupportDefs.h"

// Sounds the cue on the game sound device, without waiting for it to end. B_ERROR when no
// sound can be made.
status_t beep();
