#pragma once

// The colours the ships of a game played together are drawn in, on the thread that draws a
// frame: whoever draws it (the display) names, for as long as a ShipColours lives, the hull
// colour of each player's ship that is not to keep the ship's own; the ship's drawing asks
// which colour is its player's. Nothing is shared between threads.

class ShipColours
{
public:
    // Players a frame can name a colour for, numbered from 0.
    static constexpr int kMostPlayers = 4;

    // From now until the end of this scope, on this thread, the ship of player p is drawn in
    // the red, green and blue of rgb[p] where own[p] is false, and in its own colour where
    // it is true. Scopes nest: the innermost holds.
    ShipColours(const float (&rgb)[kMostPlayers][3], const bool (&own)[kMostPlayers]);
    ~ShipColours();
    ShipColours(const ShipColours&) = delete;
    ShipColours& operator=(const ShipColours&) = delete;

    // The hull colour of player's ship on this thread now, or null when the ship draws in
    // its own (no scope, no such player, or its own asked for).
    static const float* hullOf(int player);

private:
    float mRgb[kMostPlayers][3];
    bool mOwn[kMostPlayers];
    const ShipColours* mOuter;
};
