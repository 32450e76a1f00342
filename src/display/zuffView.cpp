#include "display/zuffView.h"

#include "controls/keyMapper.h"
#include "display/PlayerColours.h"
#include "display/fixedKeys.h"
#include "display/zuffWindow.h"
#include "graphics/DisplayListCache.h"
#include "graphics/ShipColours.h"
#include "graphics/arenaLight.h"
#include "platform/app/Message.h"
#include "platform/game/DirectWindow.h"
#include "platform/interface/DisplayLink.h"
#include "platform/interface/InterfaceScale.h"
#include "platform/kernel/OS.h"
#include "protocol/ApplicationPost.h"
#include "protocol/MessageCodes.h"
#include "world/ringMaster.h"
#include "world/ship.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

float black[3] = {0, 0, 0};
// setUpGL reads the clear colour through this pointer when a view is attached, so pointing it
// elsewhere changes only views attached afterwards.
float* bgColor = black;

int32 zuffView::iIZvCount = 0;
quaternion zuffView::iQLeft;
quaternion zuffView::iQRight;
quaternion zuffView::iQUp;
quaternion zuffView::iQDown;
quaternion zuffView::iQClockwise;
quaternion zuffView::iQCounterClockwise;

static ArchivableRegistration sZuffViewRegistration("zuffView", zuffView::Instantiate);

namespace {

const GLfloat kWhite[3] = {1, 1, 1};

// RGB, double-buffered, with a depth buffer.
const uint32 kGLOptions = BGL_RGB | BGL_DOUBLE | BGL_DEPTH;
// FrameResized is called only with B_FRAME_EVENTS set, and B_NAVIGABLE lets the view take the
// keyboard focus.
const uint32 kViewFlags = B_FRAME_EVENTS | B_NAVIGABLE;
const float kTurnStep = 0.03f;

static_assert(kGLOptions == 0x22, "game views ask for RGB, double buffering and depth");
static_assert(B_FOLLOW_ALL == 0x1234, "a rebuilt game view follows all four sides");

// The pixels a length of units covers at a pixel ratio: at a ratio of 1, the whole units
// and the last one begun.
int32 pixelsOf(float units, float ratio)
{
    return static_cast<int32>(std::lround((static_cast<int32>(units) + 1) * ratio));
}

BRect boundsOrUnknown(BMessage* archive)
{
    BRect bounds(0, 0, -1, -1);
    if (archive != nullptr) {
        archive->FindRect("Bounds", &bounds);
    }
    return bounds;
}

// A hook for the whole-program benchmark only: with QUELLORBS_NO_FRAME_CAP set in the
// environment the view draws every copy as soon as it has it, so that the benchmark can
// measure how many frames the windows can draw at most.
bool frameCapRemoved()
{
    static const bool removed = std::getenv("QUELLORBS_NO_FRAME_CAP") != nullptr;
    return removed;
}

} // namespace

zuffView::zuffView(BRect frame, const char* name, uint32 resizingMode, ringMaster* arena,
                   keyMapper* keys)
    : BGLView(frame, name, resizingMode, kViewFlags, kGLOptions), iRmArena(arena), iTtLastDraw(0),
      iQPointOfView(), iBGlobalView(false), iBrLastBounds(frame), iTtSinceLastDraw(0),
      iKmKeyMapper(keys)
{
    setupStaticVars();
    // Has to follow setupStaticVars, because the starting orientation is built from iQLeft.
    iQPointOfView = startingPointOfView();
}

zuffView::zuffView(BMessage* archive)
    : BGLView(boundsOrUnknown(archive), "", B_FOLLOW_ALL, kViewFlags, kGLOptions),
      iRmArena(nullptr), iTtLastDraw(0), iQPointOfView(), iBGlobalView(false),
      iBrLastBounds(0, 0, -1, -1), iTtSinceLastDraw(0), iKmKeyMapper(nullptr)
{
    if (archive != nullptr) {
        BMessage pointOfView;
        if (archive->FindMessage("lBmQuaternion", &pointOfView) == B_OK) {
            iQPointOfView = quaternion(&pointOfView);
        }
        archive->FindBool("iBGlobalView", &iBGlobalView);
        archive->FindRect("iBrLastBounds", &iBrLastBounds);
    }
    setupStaticVars();
    void* keys = nullptr;
    // Archive writes no such field: whoever rebuilds the view has to add the pointer to the
    // archive first, or the view has no map until newKeyMapper brings one.
    if (archive != nullptr && archive->FindPointer("keyMapper", &keys) == B_OK) {
        iKmKeyMapper = static_cast<keyMapper*>(keys);
    }
}

zuffView::zuffView()
    : BGLView(BRect(0, 0, -1, -1), "zuffView", B_FOLLOW_ALL, kViewFlags, kGLOptions),
      iRmArena(nullptr), iTtLastDraw(0), iQPointOfView(), iBGlobalView(false),
      iBrLastBounds(0, 0, -1, -1), iTtSinceLastDraw(0), iKmKeyMapper(nullptr)
{
    setupStaticVars();
}

// The view's context goes right after, in the platform view, and takes the lists with it.
zuffView::~zuffView()
{
    DisplayListCache::shared().forget(*this);
}

BArchivable* zuffView::Instantiate(BMessage* archive)
{
    if (!validate_instantiation(archive, "zuffView")) {
        return nullptr;
    }
    return new zuffView(archive);
}

status_t zuffView::Archive(BMessage* into, bool deep) const
{
    // The platform view's own fields stay out: a rebuilt view is made from these alone.
    status_t status = BArchivable::Archive(into, deep);
    if (status != B_OK) {
        return status;
    }
    into->AddRect("Bounds", Bounds());
    into->AddInt32("resizingMode", static_cast<int32>(ResizingMode()));
    into->AddBool("iBGlobalView", iBGlobalView);
    into->AddRect("iBrLastBounds", iBrLastBounds);
    BMessage pointOfView;
    iQPointOfView.Archive(&pointOfView, true);
    into->AddMessage("lBmQuaternion", &pointOfView);
    return B_OK;
}

BRect zuffView::archiveGetBounds(BMessage* archive)
{
    return boundsOrUnknown(archive);
}

void zuffView::setupStaticVars()
{
    // Each constructor comes through here, but only the first view fills the shared steps; the
    // count goes up afterwards and the destructor does not lower it.
    if (iIZvCount == 0) {
        iQLeft.fromAngleAndVector(kTurnStep, 0, 1, 0);
        iQRight.fromAngleAndVector(-kTurnStep, 0, 1, 0);
        iQUp.fromAngleAndVector(-kTurnStep, 1, 0, 0);
        iQDown.fromAngleAndVector(kTurnStep, 1, 0, 0);
        iQClockwise.fromAngleAndVector(kTurnStep, 0, 0, 1);
        iQCounterClockwise.fromAngleAndVector(-kTurnStep, 0, 0, 1);
    }
    iIZvCount++;
}

void zuffView::command(unsigned char command)
{
    switch (command) {
    case 'I':
        turn(iQDown);
        break;
    case 'J':
        turn(iQLeft);
        break;
    case 'K':
        turn(iQUp);
        break;
    case 'L':
        turn(iQRight);
        break;
    case 'O':
        turn(iQClockwise);
        break;
    case 'U':
        turn(iQCounterClockwise);
        break;
    case 'R':
        toggleFrameRate();
        break;
    default:
        break;
    }
}

void zuffView::turn(const quaternion& step)
{
    // Normalising after each step keeps rounding errors from building up over many small turns and
    // distorting the picture.
    iQPointOfView = (iQPointOfView * step).normalized();
}

quaternion zuffView::startingPointOfView()
{
    return (quaternion() * iQLeft).normalized();
}

void zuffView::resetPointOfView()
{
    iQPointOfView = startingPointOfView();
}

void zuffView::AttachedToWindow()
{
    BRect bounds = Bounds();
    BGLView::AttachedToWindow();
    LockGL();
    setUpGL(bounds);
    UnlockGL();
}

void zuffView::KeyDown(const char* bytes, int32 numBytes)
{
    // The key code and the repeat flag are not among the arguments, so they come from the window's
    // current message. Without one the code stays 0, which no fixed key has.
    int32 keyCode = 0;
    int32 repeat = 0;
    BMessage* current = Window() != nullptr ? Window()->CurrentMessage() : nullptr;
    if (current != nullptr) {
        current->FindInt32("key", &keyCode);
        current->FindInt32("be:key_repeat", &repeat);
    }
    keyDown(bytes, numBytes, keyCode, repeat != 0);
}

void zuffView::keyDown(const char* bytes, int32 numBytes, int32 keyCode, bool repeated)
{
    if (numBytes <= 0 || bytes == nullptr) {
        return;
    }
    const fixedKey* fixed = findFixedKey(keyCode);
    // Repeats are left out so that holding P, say, pauses once instead of switching back and
    // forth. A key the map has given to a command is passed over here, and Esc counts only while
    // the help is up.
    if (fixed != nullptr && !repeated && commandOfFixedKey(*fixed, iKmKeyMapper) == 0 &&
        (!fixed->onlyWithHelp || iHud.iBHelpShown)) {
        (this->*fixed->handler)();
    }
    if (bytes[0] == '+') {
        BMessage another(kMsgNewGameWindow);
        postToApplication(&another);
    } else if (bytes[0] == '=') {
        iBGlobalView = !iBGlobalView;
    }
    if (iKmKeyMapper != nullptr) {
        iKmKeyMapper->poll(*this, KeyStateReader::GameViews);
    }
}

void zuffView::FrameResized(float width, float height)
{
    BGLView::FrameResized(width, height);
    // The viewport belongs to the view's context, which is current only while locked.
    LockGL();
    resizeViewport(width, height);
    UnlockGL();
}

bool zuffView::newRingMaster(BMessage* message)
{
    void* pointer = nullptr;
    if (message == nullptr || message->FindPointer("ringMaster", &pointer) != B_OK) {
        return false;
    }
    ringMaster* copy = static_cast<ringMaster*>(pointer);

    bigtime_t now = system_time();
    bigtime_t elapsed = now - iTtLastDraw;
    const bigtime_t period = frameCapRemoved() ? 0 : iTtFramePeriod;
    if (elapsed >= period) {
        iTtLastDraw = now;
    } else {
        snooze(period - elapsed);
        iTtLastDraw = system_time();
    }
    iTtSinceLastDraw = elapsed;

    // The application has no arena to hand out yet: nothing to draw, but keep asking at
    // the frame rate so that the window starts drawing once there is one.
    ringMaster* givenBack = copy;
    if (copy != nullptr) {
        ringMaster* drawn = copy;
        if (iBSmooth) {
            givenBack = keepNewest(copy);
            // A paused game shows the picture it stopped at.
            const float alpha = iHud.iBPaused || iRmOlder == nullptr
                                    ? 1.0f
                                    : SnapshotBlend::fraction(*iRmOlder, *iRmNewer, iTtLastDraw);
            drawn = &iSbBlend.blend(iRmOlder, *iRmNewer, alpha);
        }
        LockGL();
        followDrawable();
        drawFrame(*drawn);
        drawHud(*copy);
        SwapBuffers();
        UnlockGL();
    }
    pollGamepad(Window() != nullptr && Window()->IsActive());

    // Asked for at once, the next copy would wait out the pacing of the next frame here and
    // be a whole period old when drawn.
    bigtime_t untilRequest =
        iTtLastDraw + (frameCapRemoved() ? 0 : iTtFramePeriod) - kRequestLead - system_time();
    if (untilRequest > 0) {
        snooze(untilRequest);
    }

    BMessage request(kMsgSnapshotRequest);
    if (givenBack != nullptr) {
        request.AddPointer("ringMaster", givenBack);
    }
    request.AddPointer("zuffWindow", dynamic_cast<zuffWindow*>(Window()));
    postToApplication(&request);
    return copy != nullptr;
}

ringMaster* zuffView::keepNewest(ringMaster* copy)
{
    if (copy == iRmNewer) {
        return copy;
    }
    ringMaster* givenUp = iRmOlder;
    iRmOlder = iRmNewer;
    iRmNewer = copy;
    return givenUp;
}

void zuffView::setSmooth(bool smooth, float refreshRate)
{
    iTtFramePeriod = smooth ? refreshPeriod(refreshRate) : kFramePeriod;
    if (smooth == iBSmooth) {
        return;
    }
    iBSmooth = smooth;
    if (!smooth) {
        releaseKeptCopies();
    }
}

bigtime_t zuffView::refreshPeriod(float refreshRate)
{
    if (!(refreshRate > 0) || !std::isfinite(refreshRate)) {
        refreshRate = DisplayLink::kDefaultRefreshRate;
    }
    return static_cast<bigtime_t>(std::lround(1000000.0 / refreshRate));
}

void zuffView::releaseKeptCopies()
{
    for (ringMaster* kept : {iRmOlder, iRmNewer}) {
        if (kept == nullptr) {
            continue;
        }
        BMessage release(kMsgReleaseSnapshot);
        release.AddPointer("zuffWindow", dynamic_cast<zuffWindow*>(Window()));
        release.AddPointer("ringMaster", kept);
        postToApplication(&release);
    }
    iRmOlder = nullptr;
    iRmNewer = nullptr;
}

void zuffView::newKeyMapper(BMessage* message)
{
    void* keys = nullptr;
    if (message != nullptr && message->FindPointer("keyMapper", &keys) == B_OK) {
        iKmKeyMapper = static_cast<keyMapper*>(keys);
        // The rows on show hold key names from the old map, so they are made anew; toggleHelp
        // rebuilds hidden help when it next shows it.
        if (iHud.iBHelpShown) {
            iHud.buildHelp(iKmKeyMapper);
        }
    }
}

void zuffView::toggleFrameRate()
{
    if (Window() != nullptr) {
        Window()->PostMessage(kMsgToggleFrameRate);
    }
}

void zuffView::showFrameRate(bool shown, float rate)
{
    iHud.setFrameRate(shown, rate);
}

void zuffView::toggleHud()
{
    iHud.iBShown = !iHud.iBShown;
}

void zuffView::showHud(bool shown)
{
    iHud.iBShown = shown;
}

void zuffView::startNewGame()
{
    BMessage newGame(kMsgNewGame);
    postToApplication(&newGame);
}

void zuffView::togglePause()
{
    // Only the application is asked here; the Paused notice changes when setPaused is called.
    BMessage toggle(kMsgTogglePause);
    postToApplication(&toggle);
}

void zuffView::replaySlower()
{
    BMessage slower(kMsgReplaySpeed);
    slower.AddBool("faster", false);
    postToApplication(&slower);
}

void zuffView::replayFaster()
{
    BMessage faster(kMsgReplaySpeed);
    faster.AddBool("faster", true);
    postToApplication(&faster);
}

void zuffView::toggleFullScreen()
{
    if (BDirectWindow* window = dynamic_cast<BDirectWindow*>(Window()))
        window->SetFullScreen(!window->IsFullScreen());
}

void zuffView::setPaused(bool paused)
{
    iHud.iBPaused = paused;
}

void zuffView::setReplayState(int32 speed, bool ended, int32 parted)
{
    iHud.setReplay(speed, ended, parted);
}

void zuffView::setTogether(const BMessage& message)
{
    std::vector<std::string> names;
    const char* text = nullptr;
    for (int32 i = 0; message.FindString("names", i, &text) == B_OK; i++)
        names.push_back(text);
    int32 local = -1;
    message.FindInt32("local", &local);
    std::vector<togetherNotice> notices;
    for (int32 i = 0; message.FindString("notice", i, &text) == B_OK; i++) {
        int64 until = 0;
        message.FindInt64("until", i, &until);
        notices.push_back({text, until});
    }
    iHud.setTogether(std::move(names), local, std::move(notices));
}

void zuffView::pollGamepad(bool windowActive)
{
    gamepad_state pad;
    if (get_gamepad_state(&pad) != B_OK)
        return;
    // take stands first so that it also gets the pad's readings while the window is inactive; with
    // the tests swapped, && would skip it then.
    if ((iGlGamepad.take(pad) & kGamepadPause) != 0 && windowActive)
        togglePause();
}

void zuffView::toggleHelp()
{
    if (!iHud.iBHelpShown) {
        iHud.buildHelp(iKmKeyMapper);
        iHud.iIHelpPage = 0;
        iHud.iBHelpShown = true;
        return;
    }
    // A help of several pages shows the next, and goes after the last.
    if (iHud.iIHelpPage + 1 <
        iHud.helpPageCount(iIViewportWidth, iIViewportHeight, iKmKeyMapper, hudPixelSize())) {
        iHud.iIHelpPage++;
        return;
    }
    hideHelp();
}

void zuffView::hideHelp()
{
    iHud.iBHelpShown = false;
}

bigtime_t zuffView::sinceLastDraw() const
{
    return iTtSinceLastDraw;
}

void zuffView::setUpGL(const BRect& bounds)
{
    glShadeModel(GL_FLAT);
    enableArenaLight();
    glClearColor(bgColor[0], bgColor[1], bgColor[2], 1);
    glColor3fv(kWhite);
    iBrViewport =
        BRect(0, 0, std::ceil(bounds.right - bounds.left), std::ceil(bounds.bottom - bounds.top));
    iIViewportWidth = 0;
    followDrawable();
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void zuffView::resizeViewport(float width, float height)
{
    iBrLastBounds = BRect(0, 0, width, height);
    iBrViewport = iBrLastBounds;
    iIViewportWidth = 0;
    followDrawable();
}

void zuffView::resizeViewport(float width, float height, int32 drawableWidth, int32 drawableHeight)
{
    iBrLastBounds = BRect(0, 0, width, height);
    iBrViewport = iBrLastBounds;
    setViewport(drawableWidth, drawableHeight);
}

void zuffView::followDrawable()
{
    if (iBrViewport.Width() < 0 || iBrViewport.Height() < 0)
        return;
    float across = 1;
    float down = 1;
    GetPixelRatio(&across, &down);
    int32 width = pixelsOf(iBrViewport.Width(), across);
    int32 height = pixelsOf(iBrViewport.Height(), down);
    if (width != iIViewportWidth || height != iIViewportHeight)
        setViewport(width, height);
}

void zuffView::setViewport(int32 width, int32 height)
{
    iIViewportWidth = width;
    iIViewportHeight = height;
    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
}

int zuffView::hudPixelSize() const
{
    const float units = iBrViewport.Width() + 1;
    const float density = units > 0 ? static_cast<float>(iIViewportWidth) / units : 1;
    return std::max(1, static_cast<int>(std::lround(interface_scale() * density)));
}

void zuffView::drawFrame(ringMaster& arena)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    arena.projection(iQPointOfView, iBrLastBounds, iBGlobalView);
    // The solids are closed: the faces that turn away from the camera are hidden behind
    // their own front, and a software driver that culls them fills half the pixels. The
    // open ones (the pieces of a broken rock) draw both their faces themselves.
    glEnable(GL_CULL_FACE);
    drawObjects(arena);
    glDisable(GL_CULL_FACE);
}

void zuffView::drawObjects(ringMaster& arena)
{
    if (!arena.together()) {
        arena.drawObjects(*this);
        return;
    }
    // Every other player's ship in the player's colour; this game's own as in a game alone.
    int32 own = iHud.iILocalPlayer;
    if (own < 0 && arena.iGoInput != nullptr && arena.iGoInput->type() == ObjectKind::kShip)
        own = static_cast<const ship*>(arena.iGoInput)->iIPlayer;
    float rgb[ShipColours::kMostPlayers][3];
    bool ownColour[ShipColours::kMostPlayers];
    for (int32 player = 0; player < ShipColours::kMostPlayers; player++) {
        const OverlayColour colour = playerColour(player);
        rgb[player][0] = colour.red;
        rgb[player][1] = colour.green;
        rgb[player][2] = colour.blue;
        ownColour[player] = player == own;
    }
    ShipColours colours(rgb, ownColour);
    arena.drawObjects(*this);
}

void zuffView::drawHud(const ringMaster& arena)
{
    iHud.readArena(arena);
    if (iBrLastBounds.Width() < 0 || iBrLastBounds.Height() < 0 || iIViewportWidth <= 0 ||
        iIViewportHeight <= 0) {
        return;
    }
    iHud.draw(iIViewportWidth, iIViewportHeight, iKmKeyMapper, hudPixelSize());
}

bool zuffView::getDisplayList(const unsigned int& key, unsigned long& list) const
{
    // Display lists belong to the GL context that made them, so the shared cache is asked by view
    // as well as by key.
    return DisplayListCache::shared().find(*this, key, list);
}

void zuffView::setDisplayList(const unsigned int& key, const unsigned long& list)
{
    DisplayListCache::shared().store(*this, key, list);
}

void zuffView::deleteDisplayLists(BMessage*) {}

void zuffView::releaseDisplayLists()
{
    DisplayListCache::shared().release(*this);
}
