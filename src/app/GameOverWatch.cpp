#include "app/GameOverWatch.h"

#include "platform/app/Message.h"
#include "world/gameObject.h"
#include "world/projectile.h"
#include "world/ringMaster.h"

namespace {

// The shots that may still score for the game's player: all of them in a game alone, the
// player's own in a game played together.
bool shotsInFlight(const ringMaster& copy, int32 player)
{
    for (const BList* list : {&copy.iBlObjects, &copy.iBlNewObjects}) {
        for (int32 i = 0; i < list->CountItems(); i++) {
            const gameObject* object = static_cast<const gameObject*>(list->ItemAt(i));
            if (object->type() == ObjectKind::kProjectile &&
                (player < 0 || static_cast<const projectile*>(object)->iIShooter == player))
                return true;
        }
    }
    return false;
}

} // namespace

void GameOverWatch::newGame(int16 shipId, int32 player)
{
    mPhase = Phase::kWaitingForShip;
    mReplay = false;
    mShipId = shipId;
    mPlayer = player;
    mScore = 0;
}

void GameOverWatch::newReplay(int16 shipId)
{
    newGame(shipId);
    mReplay = true;
}

bool GameOverWatch::snapshotArrived(const ringMaster& copy)
{
    if (mPhase == Phase::kWaitingForShip && copy.iGoInput != nullptr &&
        copy.iGoInput->iI16GoId == mShipId)
        mPhase = Phase::kShipInPlay;
    if (mPhase != Phase::kShipInPlay && mPhase != Phase::kShipBurst)
        return false;
    mScore =
        mPlayer >= 0 && mPlayer < copy.iIPlayers ? copy.iGlfPlayerScore[mPlayer] : copy.iGlfScore;
    if (mPhase == Phase::kShipBurst && !shotsInFlight(copy, mPlayer)) {
        mPhase = Phase::kOver;
        return !mReplay;
    }
    return false;
}

void GameOverWatch::scoreReported(float score)
{
    // Between snapshots the score only rises; a snapshot sets it outright.
    if ((mPhase == Phase::kShipInPlay || mPhase == Phase::kShipBurst) && score > mScore)
        mScore = score;
}

void GameOverWatch::objectsRemoved(const BMessage& message)
{
    // The ship leaves only the arena it flies in, so its removal is of this game even
    // before a snapshot showed it.
    if (mPhase != Phase::kWaitingForShip && mPhase != Phase::kShipInPlay)
        return;
    int16 id = 0;
    for (int32 i = 0; message.FindInt16("Object IDs", i, &id) == B_OK; i++) {
        if (id == mShipId) {
            mPhase = Phase::kShipBurst;
            return;
        }
    }
}

bool GameOverWatch::endNow()
{
    if (mPhase != Phase::kShipBurst)
        return false;
    mPhase = Phase::kOver;
    return !mReplay;
}

bool GameOverWatch::endRound()
{
    if (mPhase != Phase::kShipInPlay && mPhase != Phase::kShipBurst)
        return false;
    mPhase = Phase::kOver;
    return true;
}
