#pragma once

// A game window: one game view, and the route of the application's messages to it (arena
// copies to draw, key maps, the frame-rate display, pausing, the replay shown, smooth mode,
// the heads-up display shown or not, full screen, archiving for window layouts, closing).
// Windows are built on the application's loop; everything else runs on the window's own
// thread with the window locked.

#include "platform/game/DirectWindow.h"
#include "platform/support/SupportDefs.h"

class BMessage;
class keyMapper;
class ringMaster;
class zuffView;

class zuffWindow : public BDirectWindow
{
public:
    // The title of a new or rebuilt window.
    static const char* const kTitle;

    // A window with a new view that shows the arena and polls the key map (neither owned);
    // asks the application for the first arena copy.
    zuffWindow(BRect frame, const char* title, ringMaster* arena, keyMapper* keys);
    // A window rebuilt from a layout: "Frame", "iZv" and the pointers "ringMaster" and
    // "keyMapper". Without any of the last three it asks to be dropped and has no view.
    explicit zuffWindow(BMessage* archive);
    // Gives back the copy it holds, if any, and leaves its key map.
    ~zuffWindow() override;

    // A new window, or null unless the archive's "class" is "zuffWindow".
    static BArchivable* Instantiate(BMessage* archive);
    // "Frame" of a window archive, (0, 0, -1, -1) when missing.
    static BRect archiveGetFrame(BMessage* archive);
    // "class", "Frame", "Title", and the view's archive as "iZv". The frame of a window
    // shown full screen is the one it comes back to.
    status_t Archive(BMessage* into, bool deep = true) const override;
    int32 GetID() const;

    void MessageReceived(BMessage* message) override;
    // Tells the application with 'zwqt' and agrees: a game window always closes.
    bool QuitRequested() override;
    void DirectConnected(direct_buffer_info* info) override;

    // Counts one arena copy received (in smooth mode, one frame drawn); every 31st shows the
    // rate in the title while it is on.
    void frameRateCount();
    // Sets the display from "showFrameRate", leaving the title as it is.
    void frameRateMessage(BMessage* message);
    // Switches the display on or off, unless the last switch is less than 0.1 s old.
    void toggleFrameRate();

    // The window's view, owned by the window's view tree; null when rebuilding failed.
    zuffView* iZv;
    ringMaster* iRmArena;
    int32 iIFrameCount;
    bigtime_t iTtLastCount;
    bigtime_t iTtLastToggle;
    bool iBShowFrameRate;
    keyMapper* iKmKeyMapper;
    int32 iIZwID;
    // The arena copy received last and not yet given back to the application.
    ringMaster* iRmHeld;

    // The next window's identifier: 0, 1, 2, ... in order of building, never reused.
    static int32 iIZuffWindowCount;

private:
    void postQuitNotice();
    // Gives the held copy back to the application with 'dwrm'.
    void releaseHeldCopy();
    void setTitleWithRate(float rate);
};
