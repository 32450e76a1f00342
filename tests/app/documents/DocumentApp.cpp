#include "DocumentApp.h"

#include "display/Rehydrate.h"
#include "display/zuffControlWindow.h"
#include "display/zuffView.h"
#include "display/zuffWindow.h"
#include "math/quaternion.h"
#include "platform/app/AppDefs.h"
#include "platform/app/LooperRegistry.h"
#include "platform/interface/Alert.h"
#include "platform/interface/TextView.h"
#include "platform/storage/File.h"
#include "platform/storage/FindDirectory.h"
#include "platform/storage/Path.h"
#include "protocol/MessageCodes.h"

#include "Eventually.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

DocumentApp::DocumentApp() : mApp(new Drainable<zuffApp>())
{
    app_info info;
    zuffControlWindow* panel = nullptr;
    // The expectation further down reports a missing panel but does not stop the constructor, so
    // the pointer is tested again before it is used.
    if (mApp->GetAppInfo(&info) == B_OK) {
        BFile executable(&info.ref, B_READ_ONLY);
        Rehydrate(executable, "zuffControlWindow", panel);
    }
    EXPECT_NE(nullptr, panel) << "the control panel is not among the test's resources";
    if (panel != nullptr) {
        panel->Show();
        mApp->iControlWindow = panel;
    }
    // Loading happens under the lock and before the thread exists, so mLoaded and the first
    // windows are settled when the constructor returns.
    mApp->Lock();
    mLoaded = mApp->loadPrefs();
    mApp->Unlock();
    // The qualified call runs BApplication's own loop and passes over an override of Run in a
    // derived class.
    mLoop = std::thread([this] { mApp->BApplication::Run(); });
}

DocumentApp::~DocumentApp()
{
    // The order matters: the loop uses mApp until Run returns, so the object may go only after the
    // join.
    mApp->PostMessage(B_QUIT_REQUESTED);
    mLoop.join();
    delete mApp;
}

void DocumentApp::locked(const std::function<void()>& what)
{
    // A failed assertion leaves only this function, so what is not run and the caller goes on with
    // its empty result.
    ASSERT_TRUE(mApp->Lock());
    what();
    mApp->Unlock();
}

void DocumentApp::post(BMessage* message)
{
    ASSERT_EQ(B_OK, mApp->PostMessage(message));
}

void DocumentApp::post(uint32 what)
{
    ASSERT_EQ(B_OK, mApp->PostMessage(what));
}

void DocumentApp::sync()
{
    ASSERT_TRUE(drain(*mApp, mApp->markers));
}

std::vector<zuffWindow*> DocumentApp::windows()
{
    // The pointers outlive the lock and are good only while no handled message closes a window.
    std::vector<zuffWindow*> list;
    locked([&] {
        for (int32 i = 0; i < mApp->iLZuffWindows.CountItems(); i++)
            list.push_back(static_cast<windowRecord*>(mApp->iLZuffWindows.ItemAt(i))->iWindow);
    });
    return list;
}

std::vector<int32> DocumentApp::windowIds()
{
    std::vector<int32> ids;
    locked([&] {
        for (int32 i = 0; i < mApp->iLZuffWindows.CountItems(); i++)
            ids.push_back(static_cast<windowRecord*>(mApp->iLZuffWindows.ItemAt(i))->iIId);
    });
    return ids;
}

std::vector<BRect> DocumentApp::windowFrames()
{
    std::vector<BRect> frames;
    for (zuffWindow* window : windows())
        frames.push_back(window->Frame());
    return frames;
}

std::vector<quaternion> DocumentApp::viewsOfWindows()
{
    std::vector<quaternion> views;
    for (zuffWindow* window : windows()) {
        // A window that cannot be locked is left out, so the list can be shorter than that of
        // windows().
        if (!window->Lock())
            continue;
        views.push_back(window->iZv != nullptr ? window->iZv->iQPointOfView : quaternion());
        window->Unlock();
    }
    return views;
}

std::string DocumentApp::windowConfigPath()
{
    std::string path;
    locked([&] {
        if (mApp->iPathWindowConfig.InitCheck() == B_OK)
            path = mApp->iPathWindowConfig.Path();
    });
    return path;
}

std::string DocumentApp::keyConfigPath()
{
    std::string path;
    locked([&] {
        if (mApp->iPathKeyConfig.InitCheck() == B_OK)
            path = mApp->iPathKeyConfig.Path();
    });
    return path;
}

std::string windowConfigFolder()
{
    BPath data;
    find_directory(B_USER_DATA_DIRECTORY, &data);
    return std::string(data.Path()) + "/Window Configs";
}

std::string settingsFile()
{
    BPath settings;
    find_directory(B_USER_SETTINGS_DIRECTORY, &settings);
    return std::string(settings.Path()) + "/Quellorbs_Settings";
}

std::string readFile(const std::string& path)
{
    // A file that cannot be opened gives an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

std::string flattened(const BMessage& message)
{
    std::string bytes(static_cast<size_t>(message.FlattenedSize()), '\0');
    EXPECT_EQ(B_OK, message.Flatten(bytes.data(), static_cast<ssize_t>(bytes.size())));
    return bytes;
}

bool sameFrame(BRect a, BRect b)
{
    // Each edge may differ by less than half a unit. A NaN edge fails the comparison, so such a
    // frame matches nothing.
    return std::fabs(a.left - b.left) < 0.5f && std::fabs(a.top - b.top) < 0.5f &&
           std::fabs(a.right - b.right) < 0.5f && std::fabs(a.bottom - b.bottom) < 0.5f;
}

std::string alertText(const std::string& title)
{
    for (BLooper* looper : LooperRegistry::all()) {
        // Only an address until it is locked: the alert may be going meanwhile.
        if (BLooper::LockLooper(looper, 1000000) != B_OK)
            continue;
        std::string text;
        bool found = false;
        if (BAlert* alert = dynamic_cast<BAlert*>(looper)) {
            found = title == alert->Title();
            if (found && alert->TextView() != nullptr)
                text = alert->TextView()->Text();
        }
        looper->Unlock();
        if (found)
            return text;
    }
    return "";
}
