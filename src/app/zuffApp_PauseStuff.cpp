// Pausing: the player's P, and the keyboard going to another program, whose reasons
// GamePause keeps. A paused game's driver stops ticking and its sounds stop; the windows go
// on drawing the last copy with "Paused" over it, and the hub goes on answering them as
// before.

#include "app/zuffApp.h"

#include "platform/app/Message.h"
#include "protocol/MessageCodes.h"
#include "sim/zuffMoveThread.h"
#include "sound/soundThread.h"

void zuffApp::togglePause()
{
    if (iTpTogether.pauseAsked())
        return;
    iGpPause.toggle();
}

void zuffApp::AppActivated(bool active)
{
    Lock();
    // The other players' games would stand still too.
    iGpPause.activated(active, iBPauseWhenInactive && !iTpTogether.inTogetherGame());
    Unlock();
}

void zuffApp::setPaused(bool byPlayer, bool byFocus)
{
    iGpPause.set(byPlayer, byFocus);
}

void zuffApp::pauseChanged()
{
    if (!isPaused()) {
        if (ringMaster* arrived = iAcCopies.takeWaiting())
            iSkScores.snapshotTaken(*arrived);
    }
    postPauseTo(iMoveThread);
    postPauseTo(iSoundThread);
    BMessage notice(kMsgPause);
    notice.AddBool("paused", isPaused());
    forwardToZuffWindows(&notice);
}

void zuffApp::postPauseTo(BLooper* loop)
{
    BMessage notice(kMsgPause);
    notice.AddBool("paused", isPaused());
    postIfAlive(loop, &notice);
}
