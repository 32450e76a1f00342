// Pausing: the player's P, and the keyboard going to another program. A paused game's
// driver stops ticking and its sounds stop; the windows go on drawing the last copy with
// "Paused" over it, and the hub goes on answering them as before.

#include "app/zuffApp.h"

#include "platform/app/Message.h"
#include "protocol/MessageCodes.h"
#include "sim/zuffMoveThread.h"
#include "sound/soundThread.h"
#include "world/ringMaster.h"

void zuffApp::togglePause()
{
    if (iTpTogether.pauseAsked())
        return;
    if (isPaused())
        setPaused(false, false);
    else
        setPaused(true, iBPausedByFocus);
}

void zuffApp::AppActivated(bool active)
{
    Lock();
    // The other players' games would stand still too.
    if (!active && iBPauseWhenInactive && !iTpTogether.inTogetherGame())
        setPaused(iBPausedByPlayer, true);
    else if (active)
        setPaused(iBPausedByPlayer, false);
    Unlock();
}

void zuffApp::setPaused(bool byPlayer, bool byFocus)
{
    bool wasPaused = isPaused();
    iBPausedByPlayer = byPlayer;
    iBPausedByFocus = byFocus;
    if (isPaused() == wasPaused)
        return;
    if (!isPaused()) {
        if (ringMaster* arrived = iAcCopies.takeWaiting())
            snapshotTaken(arrived);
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
