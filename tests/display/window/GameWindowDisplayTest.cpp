// Game windows shown on the real display server: what they draw, the keys typed into them
// and their close box, watched from outside as the user would.
#include "Eventually.h"
#include "GameWindowFixture.h"
#include "RecordingWindow.h"
#include "ScreenPixels.h"
#include "XServer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class GameWindowDisplayTest : public GameWindowFixture
{
protected:
    // Shows a new window drawing the fixture's copy and waits until it is on screen and has
    // drawn a few frames.
    zuffWindow* showDrawingWindow(const std::string& title, BRect frame)
    {
        mServing = true;
        zuffWindow* window = newWindow(title.c_str(), frame);
        window->Show();
        BRect onScreen;
        EXPECT_TRUE(eventually([&] { return xserver::findWindowFrame(title, &onScreen); }));
        EXPECT_TRUE(eventually([&] { return framesDrawnBy(window) >= 3; }));
        return window;
    }

    // Gives the window the keyboard focus and types the keys (xdotool key names) into it.
    static bool typeInto(const std::string& title, const std::string& keys)
    {
        return xserver::xdotool("search --name '^" + title + "$' windowfocus --sync") &&
               xserver::xdotool("key --delay 50 " + keys);
    }
};

TEST_F(GameWindowDisplayTest, NewWindow_OnScreenAtItsFrame_DrawsTheArenaCopy)
{
    std::string title = uniqueTitle("Quellorbs!");
    const BRect frame(200, 50, 550, 400);
    zuffWindow* window = showDrawingWindow(title, frame);

    BRect onScreen;
    ASSERT_TRUE(xserver::findWindowFrame(title, &onScreen));
    EXPECT_EQ(frame, onScreen);
    EXPECT_GE(framesDrawnBy(window), 3);
    EXPECT_TRUE(eventually([&] { return screenPixelsOtherThan(frame, 0, 0, 0) > 2000; }))
        << screenPixelsOtherThan(frame, 0, 0, 0);
}

TEST_F(GameWindowDisplayTest, TwoWindows_DrawAtTheSameTime)
{
    const BRect left(20, 50, 370, 400);
    const BRect right(400, 50, 750, 400);
    zuffWindow* first = showDrawingWindow(uniqueTitle("Left"), left);
    zuffWindow* second = showDrawingWindow(uniqueTitle("Right"), right);
    // One window draws on from the other's point of view; the other from the box outside.
    ASSERT_TRUE(second->Lock());
    second->iZv->iBGlobalView = true;
    second->Unlock();

    int firstBefore = framesDrawnBy(first);
    int secondBefore = framesDrawnBy(second);
    EXPECT_TRUE(eventually([&] {
        return framesDrawnBy(first) >= firstBefore + 10 &&
               framesDrawnBy(second) >= secondBefore + 10;
    }));
    EXPECT_TRUE(eventually([&] {
        return screenPixelsOtherThan(left, 0, 0, 0) > 2000 &&
               screenPixelsOtherThan(right, 0, 0, 0) > 500;
    }));
}

TEST_F(GameWindowDisplayTest, PlusTyped_AsksTheApplicationForAnotherWindow)
{
    std::string title = uniqueTitle("Plus");
    showDrawingWindow(title, BRect(200, 50, 550, 400));

    ASSERT_TRUE(typeInto(title, "plus"));

    EXPECT_TRUE(mApp.log().waitFor(kMsgNewGameWindow));
    mApp.sync();
    EXPECT_EQ(1, mApp.log().count(kMsgNewGameWindow));
}

TEST_F(GameWindowDisplayTest, EqualsTyped_FlipsTheGlobalView)
{
    std::string title = uniqueTitle("Equals");
    zuffWindow* window = showDrawingWindow(title, BRect(200, 50, 550, 400));
    auto globalView = [window] {
        window->Lock();
        bool global = window->iZv->iBGlobalView;
        window->Unlock();
        return global;
    };
    ASSERT_FALSE(globalView());

    ASSERT_TRUE(typeInto(title, "equal"));
    EXPECT_TRUE(eventually(globalView));

    ASSERT_TRUE(typeInto(title, "equal"));
    EXPECT_TRUE(eventually([&] { return !globalView(); }));
}

TEST_F(GameWindowDisplayTest, FixedKeysTyped_ReachTheViewByTheirKeyCodes)
{
    std::string title = uniqueTitle("Fixed");
    zuffWindow* window = showDrawingWindow(title, BRect(200, 50, 550, 400));
    auto shown = [window](bool help) {
        window->Lock();
        bool on = help ? window->iZv->iHud.iBHelpShown : window->iZv->iHud.iBShown;
        window->Unlock();
        return on;
    };
    ASSERT_TRUE(shown(false));

    // F11 types the same byte as F1; a marker key-down after it shows it has been handled.
    ASSERT_TRUE(typeInto(title, "F11 plus"));
    ASSERT_TRUE(mApp.log().waitFor(kMsgNewGameWindow));
    EXPECT_FALSE(shown(true));
    ASSERT_TRUE(typeInto(title, "F1"));
    EXPECT_TRUE(eventually([&] { return shown(true); }));
    ASSERT_TRUE(typeInto(title, "Escape h"));
    EXPECT_TRUE(eventually([&] { return !shown(true) && !shown(false); }));
    ASSERT_TRUE(typeInto(title, "n"));
    EXPECT_TRUE(mApp.log().waitFor(kMsgNewGame));
}

TEST_F(GameWindowDisplayTest, FrameRateKeyPressed_ShowsTheFrameRateInTheTitle)
{
    std::string title = uniqueTitle("Rate");
    zuffWindow* window = showDrawingWindow(title, BRect(200, 50, 550, 400));

    auto titleNow = [window] {
        window->Lock();
        std::string title = window->Title();
        window->Unlock();
        return title;
    };

    // The view reads the held keys when it handles the key-down, so R stays down until then.
    ASSERT_TRUE(xserver::xdotool("search --name '^" + title + "$' windowfocus --sync"));
    ASSERT_TRUE(xserver::xdotool("keydown r"));
    bool shown = eventually([&] { return titleNow().rfind("Quellorbs! - ", 0) == 0; });
    ASSERT_TRUE(xserver::xdotool("keyup r"));

    EXPECT_TRUE(shown) << titleNow();
    BRect onScreen;
    EXPECT_TRUE(eventually([&] { return xserver::findWindowFrame(titleNow(), &onScreen); }));
}

TEST_F(GameWindowDisplayTest, CloseBox_TellsTheApplicationOnceAndCloses)
{
    std::string title = uniqueTitle("Close");
    zuffWindow* window = showDrawingWindow(title, BRect(200, 50, 550, 400));
    const int32 id = window->GetID();
    // The window deletes itself once closed; nothing may post to it any more.
    mServing = false;
    mApp.sync();
    forget(window);

    ASSERT_TRUE(xserver::clickCloseBox(title));

    BMessage closing;
    ASSERT_TRUE(mApp.log().waitFor(kMsgGameWindowClosing, &closing));
    int32 said = -1;
    closing.FindInt32("iIZwID", &said);
    EXPECT_EQ(id, said);
    BRect onScreen;
    // Looked for only once gone, since a window vanishing under the search upsets Xlib.
    ASSERT_TRUE(waitUntilDeleted(window));
    EXPECT_FALSE(xserver::findWindowFrame(title, &onScreen));
    mApp.sync();
    EXPECT_EQ(1, mApp.log().count(kMsgGameWindowClosing));
}

TEST_F(GameWindowDisplayTest, ClosingMessage_QuitsTheWindowAtOnceWithoutAsking)
{
    std::string title = uniqueTitle("Quit");
    zuffWindow* window = showDrawingWindow(title, BRect(200, 50, 550, 400));
    mServing = false;
    mApp.sync();
    forget(window);

    window->PostMessage(kMsgGameWindowClosing);

    BRect onScreen;
    // Looked for only once gone, since a window vanishing under the search upsets Xlib.
    ASSERT_TRUE(waitUntilDeleted(window));
    EXPECT_FALSE(xserver::findWindowFrame(title, &onScreen));
    mApp.sync();
    EXPECT_EQ(0, mApp.log().count(kMsgGameWindowClosing));
}

} // namespace
