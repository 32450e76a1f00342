#include "graphics/ShipColours.h"

namespace {

thread_local const ShipColours* tDrawing = nullptr;

} // namespace

ShipColours::ShipColours(const float (&rgb)[kMostPlayers][3], const bool (&own)[kMostPlayers])
    : mOuter(tDrawing)
{
    for (int player = 0; player < kMostPlayers; player++) {
        for (int channel = 0; channel < 3; channel++)
            mRgb[player][channel] = rgb[player][channel];
        mOwn[player] = own[player];
    }
    tDrawing = this;
}

ShipColours::~ShipColours()
{
    tDrawing = mOuter;
}

const float* ShipColours::hullOf(int player)
{
    if (tDrawing == nullptr || player < 0 || player >= kMostPlayers || tDrawing->mOwn[player])
        return nullptr;
    return tDrawing->mRgb[player];
}
