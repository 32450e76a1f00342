#include "display/PlayerColours.h"

namespace {

// Apart from the own ship's green, the blue of the shield bubble, the red of the aiming
// marker and of the shots, the rocks' lit reds and yellows, and from each other.
const OverlayColour kPlayerColours[] = {
    {0.2f, 0.85f, 1.0f, 1},  // sky blue
    {1.0f, 0.35f, 0.9f, 1},  // magenta
    {1.0f, 1.0f, 1.0f, 1},   // white
    {0.55f, 0.55f, 1.0f, 1}, // periwinkle
};

} // namespace

const OverlayColour kOwnShipColour = {0.75f, 1.0f, 0.5f, 1};

OverlayColour playerColour(int32 player)
{
    if (player < 0 ||
        player >= static_cast<int32>(sizeof(kPlayerColours) / sizeof(kPlayerColours[0])))
        return kOwnShipColour;
    return kPlayerColours[player];
}

OverlayColour playerColourSeenBy(int32 player, int32 localPlayer)
{
    return player == localPlayer ? kOwnShipColour : playerColour(player);
}
