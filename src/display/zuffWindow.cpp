#include "display/zuffWindow.h"

#include "controls/keyMapper.h"
#include "display/zuffView.h"
#include "platform/app/Message.h"
#include "platform/kernel/OS.h"
#include "protocol/ApplicationPost.h"
#include "protocol/MessageCodes.h"

#include <cstdio>

const char* const zuffWindow::kTitle = "Quellorbs!";
int32 zuffWindow::iIZuffWindowCount = 0;

static ArchivableRegistration sZuffWindowRegistration("zuffWindow", zuffWindow::Instantiate);

namespace {

const bigtime_t kToggleGuard = 100000;
// The counter has to pass this number, so a measurement falls on the copy that takes it to 31.
const int32 kFramesPerMeasurement = 30;

} // namespace

zuffWindow::zuffWindow(BRect frame, const char* title, ringMaster* arena, keyMapper* keys)
    : BDirectWindow(frame, title, B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0,
                    B_CURRENT_WORKSPACE),
      iZv(nullptr), iRmArena(arena), iIFrameCount(0), iTtLastCount(0), iTtLastToggle(0),
      iBShowFrameRate(false), iKmKeyMapper(keys), iIZwID(0), iRmHeld(nullptr)
{
    // Each constructor joins the key map at most once, and the destructor leaves it once; the two
    // calls must stay paired.
    if (iKmKeyMapper != nullptr) {
        iKmKeyMapper->inUse();
    }
    iIZwID = iIZuffWindowCount++;

    iZv = new zuffView(Bounds(), "zuffView", B_FOLLOW_ALL, iRmArena, iKmKeyMapper);
    AddChild(iZv);
    iZv->MakeFocus(true);
    iZv->EnableDirectMode(true);

    // This first request starts the drawing cycle. Later ones come from the view after each frame,
    // so without it no copy would be asked for.
    BMessage request(kMsgSnapshotRequest);
    request.AddPointer("zuffWindow", this);
    postToApplication(&request);
}

zuffWindow::zuffWindow(BMessage* archive)
    : BDirectWindow(archiveGetFrame(archive), kTitle, B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0,
                    B_CURRENT_WORKSPACE),
      iZv(nullptr), iRmArena(nullptr), iIFrameCount(0), iTtLastCount(0), iTtLastToggle(0),
      iBShowFrameRate(false), iKmKeyMapper(nullptr), iIZwID(0), iRmHeld(nullptr)
{
    iIZwID = iIZuffWindowCount++;

    void* arena = nullptr;
    void* keys = nullptr;
    BMessage viewArchive;
    bool complete = archive != nullptr && archive->FindPointer("ringMaster", &arena) == B_OK;
    // The lookup stands before "&& complete" so that it runs even when an earlier one failed. An
    // archive without an arena but with a key map thus still fills in iKmKeyMapper, while complete
    // stays false.
    complete = archive != nullptr && archive->FindPointer("keyMapper", &keys) == B_OK && complete;
    complete = archive != nullptr && archive->FindMessage("iZv", &viewArchive) == B_OK && complete;
    iRmArena = static_cast<ringMaster*>(arena);
    iKmKeyMapper = static_cast<keyMapper*>(keys);
    // The destructor leaves the key map, so a window that keeps one also joins it.
    if (iKmKeyMapper != nullptr) {
        iKmKeyMapper->inUse();
    }
    if (!complete) {
        postQuitNotice();
        return;
    }

    // The view's own archive carries no key map, so the pointer is added here for its constructor
    // to find.
    viewArchive.AddPointer("keyMapper", iKmKeyMapper);
    iZv = new zuffView(&viewArchive);
    AddChild(iZv);
    iZv->MakeFocus(true);

    BMessage request(kMsgSnapshotRequest);
    request.AddPointer("zuffWindow", this);
    postToApplication(&request);
}

zuffWindow::~zuffWindow()
{
    if (iKmKeyMapper != nullptr) {
        iKmKeyMapper->notInUse();
    }
    // The view still exists here, because the base class takes down the view tree only after this
    // body has run.
    if (iZv != nullptr) {
        iZv->EnableDirectMode(false);
    }
    // Otherwise the application would count this window as a holder of the copy for ever.
    releaseHeldCopy();
}

void zuffWindow::releaseHeldCopy()
{
    if (iRmHeld == nullptr) {
        return;
    }
    BMessage release(kMsgReleaseSnapshot);
    release.AddPointer("zuffWindow", this);
    release.AddPointer("ringMaster", iRmHeld);
    postToApplication(&release);
    // Clearing the field makes a second call do nothing, so one copy is not given back twice.
    iRmHeld = nullptr;
}

BArchivable* zuffWindow::Instantiate(BMessage* archive)
{
    if (!validate_instantiation(archive, "zuffWindow")) {
        return nullptr;
    }
    return new zuffWindow(archive);
}

// Static because the rebuilding constructor calls it to set up its base class, before the window's
// own members are initialised.
BRect zuffWindow::archiveGetFrame(BMessage* archive)
{
    BRect frame(0, 0, -1, -1);
    if (archive != nullptr) {
        archive->FindRect("Frame", &frame);
    }
    return frame;
}

// Calls BArchivable directly, so the window base classes add no fields of their own. The pointers
// "ringMaster" and "keyMapper" are not stored either; they must be added before a window is
// rebuilt from the archive, or the constructor counts it as incomplete.
status_t zuffWindow::Archive(BMessage* into, bool deep) const
{
    status_t status = BArchivable::Archive(into, deep);
    if (status != B_OK) {
        return status;
    }
    // A full-screen window is stored with the frame it comes back to.
    into->AddRect("Frame", WindowedFrame());
    into->AddString("Title", Title());
    if (iZv != nullptr) {
        BMessage viewArchive;
        iZv->Archive(&viewArchive, true);
        into->AddMessage("iZv", &viewArchive);
    }
    return B_OK;
}

int32 zuffWindow::GetID() const
{
    return iIZwID;
}

void zuffWindow::MessageReceived(BMessage* message)
{
    switch (message->what) {
    case kMsgNewSnapshot: {
        // In smooth mode a copy may be drawn more than once: the rate counts frames drawn.
        const bool smooth = iZv != nullptr && iZv->isSmooth();
        if (!smooth) {
            frameRateCount();
        }
        void* copy = nullptr;
        if (message->FindPointer("ringMaster", &copy) == B_OK && copy != nullptr) {
            if (iRmHeld != nullptr && iRmHeld != copy) {
                releaseHeldCopy();
            }
            iRmHeld = static_cast<ringMaster*>(copy);
        }
        if (iZv != nullptr) {
            // The view draws the copy and hands it back with its next request (in smooth
            // mode, hands back the one it stops keeping).
            const bool drew = iZv->newRingMaster(message);
            iRmHeld = nullptr;
            if (smooth && drew) {
                frameRateCount();
            }
        }
        break;
    }
    case kMsgSmoothMode: {
        bool smooth = false;
        float rate = 0;
        if (iZv != nullptr && message->FindBool("smooth", &smooth) == B_OK) {
            message->FindFloat("refresh rate", &rate);
            iZv->setSmooth(smooth, rate);
        }
        break;
    }
    case kMsgKeyMap:
        if (iZv != nullptr) {
            iZv->newKeyMapper(message);
        }
        break;
    case kMsgToggleFrameRate:
        toggleFrameRate();
        break;
    case kMsgSetFrameRate:
        frameRateMessage(message);
        break;
    case kMsgArchiveRequest: {
        BMessage reply(kMsgWindowArchive);
        reply.AddPointer("zuffWindow", this);
        Archive(&reply, true);
        postToApplication(&reply);
        break;
    }
    case kMsgObjectsRemoved:
        if (iZv != nullptr) {
            iZv->deleteDisplayLists(message);
        }
        break;
    case kMsgPause: {
        bool paused = false;
        if (iZv != nullptr && message->FindBool("paused", &paused) == B_OK) {
            iZv->setPaused(paused);
        }
        break;
    }
    case kMsgReplayState: {
        // Without a speed the message says nothing; the other fields fall back to a replay
        // still playing that matches its recording.
        int32 speed = 0;
        bool ended = false;
        int32 parted = -1;
        if (iZv != nullptr && message->FindInt32("speed", &speed) == B_OK) {
            message->FindBool("ended", &ended);
            message->FindInt32("parted", &parted);
            iZv->setReplayState(speed, ended, parted);
        }
        break;
    }
    case kMsgTogetherDisplay:
        if (iZv != nullptr) {
            iZv->setTogether(*message);
        }
        break;
    case kMsgShowHud: {
        bool shown = true;
        if (iZv != nullptr && message->FindBool("shown", &shown) == B_OK) {
            iZv->showHud(shown);
        }
        break;
    }
    case kMsgFullScreen: {
        bool fullScreen = false;
        if (message->FindBool("full screen", &fullScreen) == B_OK) {
            SetFullScreen(fullScreen);
        }
        break;
    }
    case kMsgGameWindowClosing:
        Quit();
        break;
    default:
        BDirectWindow::MessageReceived(message);
        break;
    }
}

bool zuffWindow::QuitRequested()
{
    postQuitNotice();
    return true;
}

// Names the window by its number, which is not reused, so a notice handled late cannot be taken
// for a newer window.
void zuffWindow::postQuitNotice()
{
    BMessage closing(kMsgGameWindowClosing);
    closing.AddInt32("iIZwID", iIZwID);
    postToApplication(&closing);
}

void zuffWindow::DirectConnected(direct_buffer_info* info)
{
    if (iZv != nullptr) {
        iZv->DirectConnected(info);
        // The rebuilding constructor makes no such call, so a window made that way gets direct
        // mode here.
        iZv->EnableDirectMode(true);
    }
}

void zuffWindow::frameRateCount()
{
    if (!iBShowFrameRate) {
        return;
    }
    if (++iIFrameCount <= kFramesPerMeasurement) {
        return;
    }
    bigtime_t now = system_time();
    // system_time counts microseconds: a span of 1,500,000 gives 1.5 seconds and a rate of 30 /
    // 1.5 = 20.
    float seconds = static_cast<float>(now - iTtLastCount) / 1000000.0f;
    float rate = kFramesPerMeasurement / seconds;
    setTitleWithRate(rate);
    if (iZv != nullptr) {
        iZv->showFrameRate(true, rate);
    }
    iIFrameCount = 0;
    iTtLastCount = now;
}

// Builds on kTitle, so a different title given at construction is replaced. The rate is rounded:
// 29.7 shows as "Quellorbs! - 30".
void zuffWindow::setTitleWithRate(float rate)
{
    char title[64];
    std::snprintf(title, sizeof(title), "%s - %.0f", kTitle, rate);
    SetTitle(title);
}

void zuffWindow::frameRateMessage(BMessage* message)
{
    bool show = false;
    if (message != nullptr && message->FindBool("showFrameRate", &show) == B_OK) {
        iBShowFrameRate = show;
        if (iZv != nullptr) {
            iZv->showFrameRate(show, -1);
        }
    }
}

void zuffWindow::toggleFrameRate()
{
    bigtime_t now = system_time();
    if (now - iTtLastToggle < kToggleGuard) {
        return;
    }
    // Only an accepted switch moves the time. After one at 5,000,000, a call at 5,060,000 is
    // refused, and one at 5,120,000 passes because it is still measured from the first.
    iTtLastToggle = now;
    iBShowFrameRate = !iBShowFrameRate;
    if (iZv != nullptr) {
        iZv->showFrameRate(iBShowFrameRate, -1);
    }
    if (iBShowFrameRate) {
        char title[64];
        std::snprintf(title, sizeof(title), "%s - ?", kTitle);
        SetTitle(title);
    } else {
        SetTitle(kTitle);
    }
}
