#pragma once

// The colour of each player of a game played together, the same in every game of the round:
// their ship's hull and their line in the heads-up display. This game's own player keeps
// the hull colour of a game alone, which no other player has.

#include "graphics/ScreenOverlay.h"
#include "platform/support/SupportDefs.h"

// The hull colour of a ship in a game alone, and of this game's own ship.
extern const OverlayColour kOwnShipColour;

// Player's colour (0 to 3) as another game's player; other numbers get the own ship's.
OverlayColour playerColour(int32 player);
// The colour player is drawn in by the game of localPlayer.
OverlayColour playerColourSeenBy(int32 player, int32 localPlayer);
