#pragma once

#include "platform/support/SupportDefs.h"

// The players of one arena: a game of one's own has one, a game played together two to
// four, numbered from 0 (the host). Ships, the shots they fire and the rocks those shots
// break carry a player's number.
constexpr int32 kMostPlayers = 4;
// The number of an object that belongs to no player: a ship or a shot rebuilt from another
// game's archive, a rock no shot has broken.
constexpr int32 kNoPlayer = -1;
