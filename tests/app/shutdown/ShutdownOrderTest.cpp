// The order in which the application ends the other loops, with real game windows on the
// display server (under the display tests' own Xvfb) and loops that note their end.
#include "app/zuffApp.h"

#include "controls/keyConfigWindow.h"
#include "controls/keyMapper.h"
#include "display/Rehydrate.h"
#include "display/zuffWindow.h"
#include "platform/app/Application.h"
#include "platform/storage/File.h"
#include "sim/zuffMoveThread.h"
#include "sound/soundThread.h"
#include "world/ringMaster.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

// Opens three game windows, a key configuration window, a sound player and a driver under one
// zuffApp, asks it to quit and compares the order in which they were destroyed. Each noting
// subclass writes its name into a shared list from its destructor. The mutex guards that list,
// because loopers run in threads of their own and may be destroyed there.
std::mutex sEndsLock;
std::vector<std::string> sEnds;

void noteEnd(const std::string& who)
{
    std::lock_guard<std::mutex> guard(sEndsLock);
    sEnds.push_back(who);
}

class NotingWindow : public zuffWindow
{
public:
    NotingWindow(BRect frame, ringMaster* arena, keyMapper* keys)
        : zuffWindow(frame, "Quellorbs!", arena, keys)
    {
    }
    // Runs before the base destructor, while the window's ID can still be asked for.
    ~NotingWindow() override { noteEnd("window " + std::to_string(GetID())); }
};

class NotingSoundPlayer : public soundThread
{
public:
    ~NotingSoundPlayer() override { noteEnd("sound player"); }
};

class NotingDriver : public zuffMoveThread
{
public:
    explicit NotingDriver(keyMapper* keys) : zuffMoveThread(keys, kStandaloneMode) {}
    ~NotingDriver() override { noteEnd("driver"); }
};

class NotingKeyConfigWindow : public keyConfigWindow
{
public:
    explicit NotingKeyConfigWindow(BMessage* archive) : keyConfigWindow(archive) {}
    ~NotingKeyConfigWindow() override { noteEnd("key configuration window"); }
};

TEST(ShutdownOrder, ThreeGameWindowsOpen_WindowsInOpeningOrderThenSoundDriverAndKeyWindow)
{
    // The list is static and would keep entries from an earlier run in the same process.
    sEnds.clear();
    zuffApp* app = new zuffApp();
    keyMapper keys;
    keys.setDefaults();
    ringMaster arena(nullptr);

    app_info info;
    ASSERT_EQ(B_OK, app->GetAppInfo(&info));
    BFile executable(&info.ref, B_READ_ONLY);
    // Typed as the noting class, so that Rehydrate builds a window whose destructor leaves a note.
    NotingKeyConfigWindow* keyWindow = nullptr;
    ASSERT_TRUE(Rehydrate(executable, "keyConfigWindow", keyWindow));
    app->iKeyConfigWindow = keyWindow;

    std::vector<int32> ids;
    for (int i = 0; i < 3; i++) {
        NotingWindow* window =
            new NotingWindow(BRect(200 + 40 * i, 50, 550 + 40 * i, 400), &arena, &keys);
        // Kept as a number, since the window is gone by the time the expected names are made.
        ids.push_back(window->GetID());
        app->newZuffWindow(window);
    }
    app->iSoundThread = new NotingSoundPlayer();
    app->iSoundThread->Run();
    app->iMoveThread = new NotingDriver(&keys);
    app->iMoveThread->Run();

    // Requests the windows posted meanwhile are taken in before the answer is final.
    bool agreed = false;
    for (int tries = 0; tries < 5 && !agreed; tries++)
        agreed = app->QuitRequested();
    EXPECT_TRUE(agreed);

    std::vector<std::string> expected;
    for (int32 id : ids)
        expected.push_back("window " + std::to_string(id));
    expected.insert(expected.end(), {"sound player", "driver", "key configuration window"});
    EXPECT_EQ(expected, sEnds);
    EXPECT_EQ(0, app->iLZuffWindows.CountItems());
    EXPECT_EQ(nullptr, app->iSoundThread);

    // The keys and the arena are locals that the windows were given, so the application goes
    // before they do.
    delete app;
}

} // namespace
