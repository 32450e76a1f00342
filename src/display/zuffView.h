#pragma once

// The OpenGL view that fills a game window: draws the arena copies that the application
// hands out, at most one frame every 33,333 microseconds (in smooth mode, one every refresh
// of the screen, each between the two newest copies), from the view's own point of view,
// turns that point of view on the window commands of the key map, and passes the '+' and
// '=' keys on. Over the arena it draws the heads-up display and, on request, the help
// overlay, and it answers the fixed keys of the window (fixedKeys.h). Everything here runs
// on the window's thread with the window locked; GL calls are made between LockGL and
// UnlockGL.

#include "controls/commandObject.h"
#include "controls/gamepadMapper.h"
#include "display/SnapshotBlend.h"
#include "display/headsUpDisplay.h"
#include "math/quaternion.h"
#include "platform/interface/GLView.h"
#include "platform/support/Rect.h"
#include "platform/support/SupportDefs.h"

class BMessage;
class keyMapper;
class ringMaster;

class zuffView : public BGLView, public commandObject
{
public:
    // The shortest time between two frames, in microseconds.
    static constexpr bigtime_t kFramePeriod = 33333;
    // How long before the next frame is due the view asks for the copy to draw in it: the
    // application answers at once, so the copy drawn is the newest the driver published and
    // the pacing sleep that follows is short.
    static constexpr bigtime_t kRequestLead = 4000;

    // A view of a game window: bounds as given, one left step from straight ahead. The arena
    // is only used for the light set-up; the key map is polled on key-down and not owned.
    zuffView(BRect frame, const char* name, uint32 resizingMode, ringMaster* arena,
             keyMapper* keys);
    // A view rebuilt from a window layout; takes the pointer "keyMapper" when present.
    explicit zuffView(BMessage* archive);
    // A view that draws outside any window, into whatever GL context is current: looking
    // straight ahead, bounds unknown, no arena and no key map.
    zuffView();
    zuffView(const zuffView&) = delete;
    zuffView& operator=(const zuffView&) = delete;
    ~zuffView() override;

    // A new view, or null unless the archive's "class" is "zuffView".
    static BArchivable* Instantiate(BMessage* archive);
    // "class", "Bounds", "resizingMode", "iBGlobalView", "iBrLastBounds", "lBmQuaternion".
    status_t Archive(BMessage* into, bool deep = true) const override;
    // "Bounds" of a view archive, (0, 0, -1, -1) when missing.
    static BRect archiveGetBounds(BMessage* archive);
    // Builds the six rotation steps when the first view is made; counts the views.
    static void setupStaticVars();

    // The window commands I J K L O U turn the point of view, R toggles the frame rate.
    void command(unsigned char command) override;
    void AttachedToWindow() override;
    // '+' asks the application for another game window, '=' flips the global view; then the
    // held keys of the key map send their commands here. The key code of the key-down
    // being dispatched picks the fixed key, if any.
    void KeyDown(const char* bytes, int32 numBytes) override;
    // A key-down with the platform key code of its key (0 for text that came without a key):
    // a fixed key acts first, when the key map gives its key to no command and the key-down
    // is not the auto-repeat of a held key.
    void keyDown(const char* bytes, int32 numBytes, int32 keyCode, bool repeated = false);
    void FrameResized(float width, float height) override;

    // Paces, draws one frame of the copy in "ringMaster" and gives it back to the
    // application with 'rmrq', which asks for the next one. Sleeps in the window's thread.
    // In smooth mode the view keeps the two newest copies it was lent and draws between
    // them; the request gives back the one it no longer keeps (the older, or a second lend
    // of the newest). Answers whether a frame was drawn.
    bool newRingMaster(BMessage* message);
    // Smooth mode on or off: frames at the refresh rate given (frames a second; the
    // display link's default when not a positive number), or at kFramePeriod. Off gives
    // back the copies kept with 'dwrm'.
    void setSmooth(bool smooth, float refreshRate);
    bool isSmooth() const { return iBSmooth; }
    // The shortest time between two frames now.
    bigtime_t framePeriod() const { return iTtFramePeriod; }
    // The frame period of a refresh rate, as setSmooth takes it.
    static bigtime_t refreshPeriod(float refreshRate);
    // Takes the pointer "keyMapper" as the map to poll.
    void newKeyMapper(BMessage* message);
    // Asks the view's window to switch its frame-rate display.
    void toggleFrameRate();
    // The window's frame-rate display, for the heads-up display: whether it is on, and the
    // last measured rate (below 0 before the first measurement).
    void showFrameRate(bool shown, float rate);

    // The fixed keys' handlers: the heads-up display on or off; a new game, as the control
    // panel's New Game asks for it; the game paused or going on, as the application decides
    // for every window; the replay shown slower or faster, as the application decides; the
    // window over the whole screen or back in its frame; the help overlay on, on to its next
    // page when it has several (helpOverlay.h), or off, and off; the point of view back to
    // where a new window's starts.
    void toggleHud();
    void showHud(bool shown);
    void startNewGame();
    void togglePause();
    void replaySlower();
    void replayFaster();
    void toggleFullScreen();
    void toggleHelp();
    void hideHelp();
    void resetPointOfView();
    // Whether the game stands still: the view then shows "Paused" over the arena.
    void setPaused(bool paused);
    // The replay the window shows, for the heads-up display (headsUpDisplay::setReplay).
    void setReplayState(int32 speed, bool ended, int32 parted);
    // 'tgds': the players of a game played together and the notices about its round, for
    // the heads-up display and the colours of the ships.
    void setTogether(const BMessage& message);
    // Looks at the gamepad once a frame: a press of Start in the window that has the
    // keyboard pauses the game or resumes it, as P does. The view reads it, not the
    // driver, since a paused driver stands still. Presses seen elsewhere are used up.
    void pollGamepad(bool windowActive);
    // The time from the previous frame to the arrival of the latest copy, before any wait.
    bigtime_t sinceLastDraw() const;

    // The one-time set-up of a fresh context: flat shading, the arena's light, the clear
    // colour bgColor, white, the viewport of the bounds, depth test, identity model-view.
    void setUpGL(const BRect& bounds);
    // Records the new size as the bounds (from 0, 0) and fits the viewport to the drawable
    // behind them: the size times the window's pixel ratio (BGLView::GetPixelRatio), which
    // outside a window is 1.
    void resizeViewport(float width, float height);
    // The same, for a drawable of drawableWidth x drawableHeight pixels: a back end may give
    // a window more pixels than its frame has units, and the frame is drawn whole on all of
    // them.
    void resizeViewport(float width, float height, int32 drawableWidth, int32 drawableHeight);
    // Fits the viewport again when the window's pixel ratio has changed since it was set (a
    // window moved to a screen of another density); once a frame, before drawing.
    void followDrawable();
    // Clears colour and depth and draws the arena copy from this view's point of view.
    // The copy is only read; the caller swaps the buffers.
    void drawFrame(ringMaster& arena);
    // Reads what the heads-up display shows from the same copy and draws it, and the help
    // overlay, over the frame; the GL state is left as drawFrame needs it. Nothing while
    // the view's size is unknown.
    void drawHud(const ringMaster& arena);

    // The list compiled for a size key in this view's GL context, as the display-list cache
    // keeps it for the view; false when there is none (or the key is outside the table).
    bool getDisplayList(const unsigned int& key, unsigned long& list) const;
    // Records the list of a size key; a key outside the table is ignored.
    void setDisplayList(const unsigned int& key, const unsigned long& list);
    // The hook for removed objects; the lists stay, since they depend only on the size.
    void deleteDisplayLists(BMessage* message);
    // Deletes every recorded list and forgets them. The lists live in this view's context:
    // call with it current, before the context goes.
    void releaseDisplayLists();

    // The arena given at construction, for the light set-up; null for a rebuilt view.
    ringMaster* iRmArena;
    // When the last frame was started, in system time.
    bigtime_t iTtLastDraw;
    // The view's orientation relative to the viewed object, handed to its camera.
    quaternion iQPointOfView;
    // True: the fixed camera on the whole box instead of the viewed object's.
    bool iBGlobalView;
    // The view's size as last reported, from (0, 0); (0, 0, -1, -1) until known.
    BRect iBrLastBounds;
    // The bounds the viewport was last fitted to, and its size in pixels.
    BRect iBrViewport = BRect(0, 0, -1, -1);
    int32 iIViewportWidth = 0;
    int32 iIViewportHeight = 0;
    bigtime_t iTtSinceLastDraw;
    // The live key map, polled on key-down; not owned, may be null.
    keyMapper* iKmKeyMapper;
    // What is drawn over the arena; shown from the start.
    headsUpDisplay iHud;
    gamepadActionLatch iGlGamepad;
    // Smooth mode: the two newest copies lent to the view and kept (the older null until a
    // second one came), and what draws between them.
    bool iBSmooth = false;
    bigtime_t iTtFramePeriod = kFramePeriod;
    ringMaster* iRmOlder = nullptr;
    ringMaster* iRmNewer = nullptr;
    SnapshotBlend iSbBlend;

    // Views built so far; the rotation steps are made when the first one is.
    static int32 iIZvCount;
    static quaternion iQLeft;
    static quaternion iQRight;
    static quaternion iQUp;
    static quaternion iQDown;
    static quaternion iQClockwise;
    static quaternion iQCounterClockwise;

private:
    // The arena's objects, every other player's ship in that player's colour in a game
    // played together.
    void drawObjects(ringMaster& arena);
    void turn(const quaternion& step);
    void setViewport(int32 width, int32 height);
    // The heads-up display's pixel size: the interface scale times the viewport's pixels per
    // unit, in whole steps.
    int hudPixelSize() const;
    // Smooth mode: keeps copy as the newest, and answers the hold it gives up (the older
    // copy, or copy itself when it is the newest lent again), if any.
    ringMaster* keepNewest(ringMaster* copy);
    // Gives each kept copy back to the application with 'dwrm'.
    void releaseKeptCopies();
    // Where a new window looks: one left step from straight ahead.
    static quaternion startingPointOfView();
};

// The clear colour of every game view.
extern float black[3];
extern float* bgColor;
