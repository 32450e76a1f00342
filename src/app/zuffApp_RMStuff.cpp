// The arena copies, which ArenaCopies keeps: the hub's side of taking them in from the
// driver and lending them to the game windows.

#include "app/zuffApp.h"

#include "protocol/MessageCodes.h"
#include "sound/soundThread.h"

void zuffApp::newRingMaster(BMessage* message)
{
    if (ringMaster* copy = iAcCopies.arrived(message, isPaused()))
        iSkScores.snapshotTaken(*copy);
}

void zuffApp::ringMasterRequested(BMessage* message)
{
    doneWithRingMaster(message);
    iAcCopies.lendCurrent(message);
}

void zuffApp::doneWithRingMaster(BMessage* message)
{
    void* window = nullptr;
    if (iAcCopies.giveBack(message, &window))
        noteFrameDrawn(window);
}

// The sound player loads its effects once every game window has drawn: opening the sound
// library holds the dynamic loader, which the GL driver needs while it builds a window's
// first frame.
void zuffApp::noteFrameDrawn(void* window)
{
    if (iBEffectsAsked || iSoundThread == nullptr)
        return;
    bool allDrawn = true;
    for (int32 i = 0; i < iLZuffWindows.CountItems(); i++) {
        windowRecord* record = static_cast<windowRecord*>(iLZuffWindows.ItemAt(i));
        if (record->iWindow == window)
            record->iBDrawn = true;
        allDrawn = allDrawn && record->iBDrawn;
    }
    if (!allDrawn)
        return;
    iBEffectsAsked = true;
    BMessage load(kMsgLoadEffects);
    iSoundThread->PostMessage(&load);
}
