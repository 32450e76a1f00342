/*
 * Checks XConnection against a real Xvfb, started afresh for each test. A second Xlib client makes
 * and destroys the windows, so the connection under test meets them as another program's. Both of
 * that client's calls return only once the server has acted, so a test can look straight
 * afterwards. The last test runs the two clients on separate threads instead, so that windows
 * vanish in the middle of a lookup.
 */
#include "x11/XConnection.h"
#include "x11/XvfbServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Xlib's macros (None, Bool, Status) would clash with GoogleTest's names, so it comes last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Windows of another client, made with plain Xlib.
class WindowMaker
{
public:
    explicit WindowMaker(const std::string& display) : mDisplay(XOpenDisplay(display.c_str())) {}
    ~WindowMaker()
    {
        if (mDisplay != nullptr)
            XCloseDisplay(mDisplay);
    }
    bool isOpen() const { return mDisplay != nullptr; }

    Window makeMapped(const std::string& title, int x, int y, int width, int height)
    {
        Window window = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), x, y,
                                            static_cast<unsigned>(width),
                                            static_cast<unsigned>(height), 0, 0, 0);
        XStoreName(mDisplay, window, title.c_str());
        // Selected before the window is mapped: a MapNotify sent earlier would be missed, and the
        // loop below would wait for ever.
        XSelectInput(mDisplay, window, StructureNotifyMask);
        XMapWindow(mDisplay, window);
        XEvent event;
        do
            XWindowEvent(mDisplay, window, StructureNotifyMask, &event);
        while (event.type != MapNotify);
        return window;
    }

    void destroy(Window window)
    {
        XDestroyWindow(mDisplay, window);
        // XDestroyWindow only queues the request; the round trip makes sure the window is gone on
        // return.
        XSync(mDisplay, False);
    }

private:
    Display* mDisplay;
};

class XConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mServer.started()) << "is the xvfb package installed?"; }

    XvfbServer mServer;
};

} // namespace

TEST_F(XConnectionTest, MappedWindow_FoundByExactTitleOnly_WithItsFrameOnScreen)
{
    WindowMaker maker(mServer.display());
    ASSERT_TRUE(maker.isOpen());
    Window window = maker.makeMapped("Probe", 100, 50, 200, 100);
    // This title begins with the other one, so a lookup by prefix could pick the wrong window.
    maker.makeMapped("Probe 2", 400, 50, 20, 10);

    XConnection connection(mServer.display());
    ScreenWindow found = connection.findMapped("Probe");
    EXPECT_EQ(window, found.id);
    EXPECT_EQ("Probe", found.title);
    // Edges are inclusive: 100 + 200 - 1 = 299 and 50 + 100 - 1 = 149.
    EXPECT_EQ((ScreenRect{100, 50, 299, 149}), found.frame);
    EXPECT_EQ(0u, connection.findMapped("Prob").id);
    EXPECT_EQ(2u, connection.topLevelWindows().size());
}

TEST_F(XConnectionTest, WindowGone_EveryLookupAnswersNotThere_AndTheProgramGoesOn)
{
    WindowMaker maker(mServer.display());
    ASSERT_TRUE(maker.isOpen());
    Window window = maker.makeMapped("Gone", 10, 10, 50, 50);
    maker.destroy(window);

    // Xlib's default error handler would end the test program at the first of these.
    XConnection connection(mServer.display());
    EXPECT_TRUE(connection.cardinals(window, "_NET_WM_ICON").empty());
    connection.requestClose(window);
    EXPECT_EQ(0u, connection.findMapped("Gone").id);
    // The region runs past the 1280x1024 screen, whose last pixel is 1279, 1023; the answer is an
    // empty picture, not a clipped one.
    EXPECT_TRUE(connection.capture({1200, 1000, 1400, 1100}).pixels.empty());
    // The same connection must still work after the failures above.
    EXPECT_EQ(100u * 100u, connection.capture({0, 0, 99, 99}).pixels.size());
}

TEST_F(XConnectionTest, WindowsComingAndGoing_WhileLookedFor_LookupsSurvive)
{
    std::atomic<bool> done{false};
    std::thread churn([&] {
        // Opened inside the thread, so the two threads share no Xlib connection.
        WindowMaker maker(mServer.display());
        while (maker.isOpen() && !done)
            maker.destroy(maker.makeMapped("Churn", 10, 10, 50, 50));
    });
    XConnection connection(mServer.display());
    int seen = 0;
    for (int i = 0; i < 300; i++) {
        seen += connection.findMapped("Churn").id != 0;
        // A window in this list may be destroyed before its property is read, which is the race
        // the test is after.
        for (const ScreenWindow& window : connection.topLevelWindows())
            connection.cardinals(window.id, "_NET_WM_ICON");
    }
    done = true;
    churn.join();
    // Had no lookup ever met a window, surviving the loop would prove little.
    EXPECT_GT(seen, 0);
}
