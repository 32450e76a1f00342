#pragma once

#include "platform/support/SupportDefs.h"

class ringMaster;

// A 64-bit fingerprint of a whole world: each object's kind, identifier, place, speed,
// orientation, size and shields, in list order, then the score (and in a game played
// together each player's score). Two worlds stepped alike
// give the same digest to the bit; any difference in any of those almost surely shows.
uint64 worldDigest(const ringMaster& arena);
