#pragma once

// Game windows on the real display server, with an application of the test's own that can
// serve an arena copy to every window that asks, as the real application does.

#include "ArenaBuilder.h"
#include "Eventually.h"
#include "MessageFields.h"
#include "RecordingApplication.h"

#include "controls/keyMapper.h"
#include "display/zuffView.h"
#include "display/zuffWindow.h"
#include "platform/app/LooperRegistry.h"
#include "protocol/MessageCodes.h"
#include "world/ringMaster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <vector>

class GameWindowFixture : public ::testing::Test
{
protected:
    GameWindowFixture()
        : mApp([this](BMessage* message) { answer(message); }), mLive(nullptr), mCopy(&mLive)
    {
        putShipFacingRock(mCopy, &mLive);
        mKeys.setDefaults();
    }

    ~GameWindowFixture() override
    {
        // Stop answering first, so that nothing is posted to a window that is gone.
        mServing = false;
        mApp.sync();
        for (zuffWindow* window : mWindows) {
            if (window->Lock()) {
                window->Quit();
            }
        }
    }

    // A window that the fixture closes at the end of the test.
    zuffWindow* track(zuffWindow* window)
    {
        mWindows.push_back(window);
        return window;
    }

    // Forgets a window that the test has closed itself.
    void forget(zuffWindow* window)
    {
        mWindows.erase(std::remove(mWindows.begin(), mWindows.end(), window), mWindows.end());
    }

    // Waits until a window that closed itself has been deleted on its own thread.
    static bool waitUntilDeleted(zuffWindow* window)
    {
        return eventually([&] { return LooperRegistry::lockOf(window) == nullptr; });
    }

    zuffWindow* newWindow(const char* title, BRect frame = BRect(200, 50, 550, 400))
    {
        return track(new zuffWindow(frame, title, &mCopy, &mKeys));
    }

    // Frames drawn of the fixture's copy by that window, as counted by its returns.
    int framesDrawnBy(zuffWindow* window) const
    {
        int frames = 0;
        for (const BMessage& request : mApp.log().with(kMsgSnapshotRequest)) {
            if (pointerField(request, "zuffWindow") == window &&
                pointerField(request, "ringMaster") == &mCopy) {
                frames++;
            }
        }
        return frames;
    }

    // Answers every request for a copy with the fixture's copy while serving.
    void answer(BMessage* message)
    {
        zuffWindow* window = static_cast<zuffWindow*>(pointerField(*message, "zuffWindow"));
        if (message->what != kMsgSnapshotRequest || !mServing || window == nullptr) {
            return;
        }
        BMessage copy(kMsgNewSnapshot);
        copy.AddPointer("ringMaster", &mCopy);
        window->PostMessage(&copy);
    }

    std::atomic<bool> mServing{false};
    ApplicationThread mApp;
    ringMaster* mLive;
    ringMaster mCopy;
    keyMapper mKeys;
    std::vector<zuffWindow*> mWindows;
};
