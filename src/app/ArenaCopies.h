#pragma once

// The arena copies that the application owns: taken in from the driver, lent to the game
// windows, destroyed once no window holds them and a newer one is current. Runs on the
// application's loop.

#include "platform/support/List.h"
#include "platform/support/SupportDefs.h"

#include <functional>

class BMessage;
class ringMaster;
class zuffWindow;

// One arena copy that the application owns, with the game windows drawing it now.
struct rmCopy
{
    ringMaster* iRm;
    // zuffWindow*, once per hold: a window in smooth mode keeps the two newest copies, and
    // may hold one twice.
    BList iLHolders;
};

class ArenaCopies
{
public:
    // Posts to a game window that may have closed meanwhile; false when it has.
    using PostToWindow = std::function<bool(zuffWindow*, BMessage*)>;

    // The records go into copies (rmCopy*, the newest first) and the copy that windows are
    // lent into current: members of the application, which the rest of it reads.
    ArenaCopies(BList& copies, ringMaster*& current, PostToWindow post);
    // Destroys every copy still owned, and one waiting for the resume: every loop that read
    // the copies has ended by now.
    ~ArenaCopies();
    ArenaCopies(const ArenaCopies&) = delete;
    ArenaCopies& operator=(const ArenaCopies&) = delete;

    // 'nwrm' from the driver: the copy becomes ours. Answers it once it is current; null
    // while the game is paused (it waits for the resume) or when the message carries none.
    ringMaster* arrived(BMessage* message, bool paused);
    // The resume: the newest copy that came while paused becomes current and is answered;
    // null when none came.
    ringMaster* takeWaiting();
    // A new game's or replay's arena, which belongs to the driver from 'init' on: a copy of
    // it is current until the driver's first snapshot of it comes in.
    void gameBegun(const ringMaster& arena);

    // 'rmrq', once the copy it gives back is taken: lends the current copy to the window.
    void lendCurrent(BMessage* message);
    // 'dwrm' (and the first half of 'rmrq'): a window gives back the copy it held. True, with
    // the window the message names, when the copy was one of ours.
    bool giveBack(BMessage* message, void** window);
    // Releases every hold of a window that has closed.
    void releaseAllHolds(zuffWindow* window);

private:
    // Makes an arena copy from the driver ours and current.
    void take(ringMaster* copy);
    // Reports the shields of a copy's ship when it is another ship than the last copy's.
    void reportNewShip(ringMaster* copy);
    rmCopy* recordOf(ringMaster* copy) const;
    void destroyRecord(rmCopy* record);

    BList& mCopies;
    ringMaster*& mCurrent;
    PostToWindow mPost;
    // The newest copy that came from the driver while paused, taken at the resume.
    ringMaster* mArrivedWhilePaused = nullptr;
    int32 mLastInputId = -1; // identifier of the last copy's input object
};
