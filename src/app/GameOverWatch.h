#pragma once

// Follows the game in play through the driver's reports, to tell the application once when
// it is over: its ship has burst and none of the shots still in flight can score any more.
// A new game or the end of the program after the burst ends it at once. Runs on the
// application's loop.
//
// Reports of an arena that a new game replaced may still come in for a few ticks; they
// count for nothing until a snapshot shows the new game's ship. From then on the driver
// advances that game's arena only, and every report is of it.

#include "platform/support/SupportDefs.h"

class BMessage;
class ringMaster;

class GameOverWatch
{
public:
    // A new game whose ship has the identifier shipId; whatever was followed before is
    // dropped. In a game played together, player is the number of that ship's player, whose
    // score and shots alone count for this game.
    void newGame(int16 shipId, int32 player = -1);
    // A recording watched again: its ship is followed, but its end is no game over to
    // record (the game it shows recorded its own), so neither call below reports one.
    void newReplay(int16 shipId);
    // 'nwrm': true once, with the snapshot in which the game is over.
    bool snapshotArrived(const ringMaster& copy);
    // 'scor': the arena's new total.
    void scoreReported(float score);
    // 'dloi': the identifiers of the objects that left the arena ("Object IDs").
    void objectsRemoved(const BMessage& message);
    // A new game or the end of the program: true once when the ship has burst and the
    // game was not over yet, which it is from now on.
    bool endNow();
    // A round played together that ends before the ship has burst (the games parted): true
    // once when the game was in play and not over yet, which it is from now on.
    bool endRound();

    // False while reports may still be of an arena that a new game replaced.
    bool reportsAreOfThisGame() const { return mPhase != Phase::kWaitingForShip; }

    // The game's score as last reported.
    float score() const { return mScore; }

private:
    enum class Phase
    {
        kNoGame,
        kWaitingForShip, // reports may still be of the arena replaced
        kShipInPlay,
        kShipBurst,
        kOver,
    };

    Phase mPhase = Phase::kNoGame;
    bool mReplay = false;
    int16 mShipId = -1;
    int32 mPlayer = -1;
    float mScore = 0;
};
