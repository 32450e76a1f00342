#include "Eventually.h"
#include "MessageFields.h"
#include "RecordingWindow.h"
#include "XServer.h"

#include "platform/interface/GLLock.h"
#include "platform/interface/GLView.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <malloc.h>
#include <thread>

namespace {

const uint32 kMsgDraw = 'DRAW';     // "red", "green", "blue": float; "frames": int32
const uint32 kLogDrawn = 'LDRN';    // "pixel": int32 0xRRGGBB of the last frame; "wrong": int32
const uint32 kLogViewport = 'LVPT'; // "width", "height": int32, the viewport GL reports

int32 packPixel(const unsigned char* rgb)
{
    return (rgb[0] << 16) | (rgb[1] << 8) | rgb[2];
}

// A GL view that, on its window's thread, clears to a colour and reads the pixels back.
class ClearingView : public BGLView
{
public:
    ClearingView(BRect frame, std::shared_ptr<MessageLog> log)
        : BGLView(frame, "gl", B_FOLLOW_ALL, B_WILL_DRAW | B_FRAME_EVENTS,
                  BGL_RGB | BGL_DOUBLE | BGL_DEPTH),
          mLog(std::move(log))
    {
    }

    // As the game's view does: GL state set up once when attached, on the thread that
    // builds the window.
    void AttachedToWindow() override
    {
        BGLView::AttachedToWindow();
        LockGL();
        glClearColor(0, 1, 0, 1);
        UnlockGL();
    }

    // As the game's view does: the viewport follows the view's size, set without LockGL.
    void FrameResized(float width, float height) override
    {
        glViewport(0, 0, static_cast<GLsizei>(width) + 1, static_cast<GLsizei>(height) + 1);
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        BMessage notice(kLogViewport);
        notice.AddInt32("width", viewport[2]);
        notice.AddInt32("height", viewport[3]);
        mLog->record(notice);
    }

    void MessageReceived(BMessage* message) override
    {
        if (message->what != kMsgDraw) {
            BGLView::MessageReceived(message);
            return;
        }
        int32 frames = int32Field(*message, "frames", 1);
        bool keepColour = !message->HasFloat("red");
        int32 wrong = 0;
        int32 last = 0;
        BRect bounds = Bounds();
        int width = bounds.IntegerWidth() + 1;
        int height = bounds.IntegerHeight() + 1;
        for (int32 i = 0; i < frames; i++) {
            LockGL();
            if (!keepColour)
                glClearColor(floatField(*message, "red"), floatField(*message, "green"),
                             floatField(*message, "blue"), 1);
            glViewport(0, 0, width, height);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glFinish();
            unsigned char corner[3] = {0, 0, 0};
            unsigned char centre[3] = {0, 0, 0};
            {
                // A read-back maps the frame, which looks into the other contexts.
                GLSoleGuard sole;
                glReadPixels(0, 0, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, corner);
                glReadPixels(width / 2, height / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, centre);
            }
            SwapBuffers();
            UnlockGL();
            if (packPixel(corner) != packPixel(centre) || (i > 0 && packPixel(centre) != last))
                wrong++;
            last = packPixel(centre);
        }
        BMessage drawn(kLogDrawn);
        drawn.AddInt32("pixel", last);
        drawn.AddInt32("wrong", wrong);
        mLog->record(drawn);
    }

private:
    std::shared_ptr<MessageLog> mLog;
};

struct GLWindow
{
    explicit GLWindow(BRect frame)
    {
        title = uniqueTitle("GL");
        window = new RecordingWindow(frame, title.c_str(), log);
        view = new ClearingView(window->Bounds(), log);
        window->AddChild(view);
        window->Show();
    }
    ~GLWindow() { quitWindow(window); }

    void draw(float red, float green, float blue, int32 frames)
    {
        BMessage message(kMsgDraw);
        message.AddFloat("red", red);
        message.AddFloat("green", green);
        message.AddFloat("blue", blue);
        message.AddInt32("frames", frames);
        window->PostMessage(&message, view);
    }

    std::shared_ptr<MessageLog> log = std::make_shared<MessageLog>();
    std::string title;
    RecordingWindow* window;
    ClearingView* view;
};

const uint32 kMsgBusy = 'BUSY'; // "frames": int32
const uint32 kLogBusy = 'LBSY'; // "frames": int32, drawn

// Threads in the sole turn of any busy view's text right now, and the most ever seen.
std::atomic<int> sInSole{0};
std::atomic<int> sMostInSole{0};

// A GL view that draws frame after frame on its window's thread, as a game view does: a few
// thousand triangles (enough for the rasteriser to take and free memory every frame), then
// lines of text with glBitmap (each line a new texture for the rasteriser to look up), in a
// sole turn.
class BusyView : public BGLView
{
public:
    BusyView(BRect frame, std::shared_ptr<MessageLog> log)
        : BGLView(frame, "busy", B_FOLLOW_ALL, B_WILL_DRAW, BGL_RGB | BGL_DOUBLE | BGL_DEPTH),
          mLog(std::move(log))
    {
    }

    void MessageReceived(BMessage* message) override
    {
        if (message->what != kMsgBusy) {
            BGLView::MessageReceived(message);
            return;
        }
        int32 frames = int32Field(*message, "frames", 1);
        for (int32 i = 0; i < frames; i++) {
            LockGL();
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            drawTriangles(i);
            {
                GLSoleGuard sole;
                int inSole = ++sInSole;
                int most = sMostInSole;
                while (inSole > most && !sMostInSole.compare_exchange_weak(most, inSole)) {
                }
                drawText(i);
                // The bitmaps are drawn at the next draw or flush: still in the turn.
                glFlush();
                sInSole--;
            }
            SwapBuffers();
            UnlockGL();
        }
        BMessage done(kLogBusy);
        done.AddInt32("frames", frames);
        mLog->record(done);
    }

private:
    static void drawText(int32 frame)
    {
        static const GLubyte kGlyph[11] = {0x00, 0x00, 0x70, 0x88, 0x88, 0xf8,
                                           0x88, 0x88, 0x70, 0x00, 0x00};
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 200, 0, 200, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (int line = 0; line < 8; line++) {
            glColor3f(1, (frame % 8) / 8.0f, line / 8.0f);
            glRasterPos2i(4, 4 + 20 * line);
            for (int cell = 0; cell < 20; cell++)
                glBitmap(6, 11, 0, 0, 6, 0, kGlyph);
        }
    }

    static void drawTriangles(int32 frame)
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        for (int i = 0; i < 3000; i++) {
            float x = ((i * 37 + frame) % 200) / 100.0f - 1;
            float y = ((i * 91) % 200) / 100.0f - 1;
            glColor3f((i % 7) / 7.0f, (i % 5) / 5.0f, (i % 3) / 3.0f);
            glBegin(GL_TRIANGLES);
            glVertex2f(x, y);
            glVertex2f(x + 0.05f, y);
            glVertex2f(x, y + 0.05f);
            glEnd();
        }
    }

    std::shared_ptr<MessageLog> mLog;
};

struct BusyWindow
{
    explicit BusyWindow(BRect frame)
    {
        title = uniqueTitle("Busy");
        window = new RecordingWindow(frame, title.c_str(), log);
        view = new BusyView(window->Bounds(), log);
        window->AddChild(view);
        window->Show();
    }
    ~BusyWindow() { quitWindow(window); }

    void draw(int32 frames)
    {
        BMessage message(kMsgBusy);
        message.AddInt32("frames", frames);
        window->PostMessage(&message, view);
    }

    std::shared_ptr<MessageLog> log = std::make_shared<MessageLog>();
    std::string title;
    RecordingWindow* window;
    BusyView* view;
};

// The colour the X server shows at a screen point, as a screenshot would.
int32 screenPixel(int x, int y)
{
    char command[160];
    std::snprintf(command, sizeof(command),
                  "import -window root -crop 1x1+%d+%d -depth 8 rgb:- 2>/dev/null", x, y);
    FILE* pipe = popen(command, "r");
    if (pipe == nullptr)
        return -1;
    unsigned char rgb[3] = {0, 0, 0};
    size_t got = fread(rgb, 1, 3, pipe);
    pclose(pipe);
    return got == 3 ? packPixel(rgb) : -1;
}

TEST(GLViewTest, ViewCleared_OnItsWindowsThread_ReadsBackAndShowsTheColour)
{
    GLWindow gl(BRect(100, 100, 299, 249));
    ASSERT_TRUE(gl.view->HasContext());
    BRect frame;
    ASSERT_TRUE(eventually([&] { return xserver::findWindowFrame(gl.title, &frame); }));

    gl.draw(1, 0, 0, 2);

    BMessage drawn;
    ASSERT_TRUE(gl.log->waitFor(kLogDrawn, &drawn));
    EXPECT_EQ(0xff0000, int32Field(drawn, "pixel"));
    EXPECT_TRUE(eventually([] { return screenPixel(200, 170) == 0xff0000; }));
}

TEST(GLViewTest, StateSetWhenAttached_OnBuildingThread_IsThereOnTheWindowsThread)
{
    GLWindow gl(BRect(320, 100, 419, 199));
    BMessage message(kMsgDraw);
    gl.window->PostMessage(&message, gl.view);

    BMessage drawn;
    ASSERT_TRUE(gl.log->waitFor(kLogDrawn, &drawn));
    EXPECT_EQ(0x00ff00, int32Field(drawn, "pixel"));
}

TEST(GLViewTest, TwoWindows_DrawingAtOnceFromTheirThreads_EachKeepsItsOwnContext)
{
    GLWindow first(BRect(10, 400, 209, 599));
    GLWindow second(BRect(300, 400, 499, 599));

    first.draw(0, 0, 1, 60);
    second.draw(1, 1, 0, 60);

    BMessage firstDrawn;
    BMessage secondDrawn;
    ASSERT_TRUE(first.log->waitFor(kLogDrawn, &firstDrawn, 1, std::chrono::seconds(30)));
    ASSERT_TRUE(second.log->waitFor(kLogDrawn, &secondDrawn, 1, std::chrono::seconds(30)));
    EXPECT_EQ(0x0000ff, int32Field(firstDrawn, "pixel"));
    EXPECT_EQ(0xffff00, int32Field(secondDrawn, "pixel"));
    EXPECT_EQ(0, int32Field(firstDrawn, "wrong"));
    EXPECT_EQ(0, int32Field(secondDrawn, "wrong"));
}

// Mesa's software rasteriser lets a texture mapped in one context (as glBitmap does) look
// through the drawing records of every other context while their threads fill and free
// them; with one malloc arena for all threads the freed records are soon reused, and it
// crashed. Where the contexts share a GL screen the text is drawn in sole turns, which no
// two threads hold at once; a context on a screen of its own has no others to look through.
TEST(GLViewTest, TextAndTrianglesInWindowsOfTheirOwn_DrawnFromTheirThreads_AllFramesDrawn)
{
    const int32 kFrames = 1000;
    mallopt(M_ARENA_MAX, 1);
    std::vector<std::unique_ptr<BusyWindow>> windows;
    for (int i = 0; i < 4; i++)
        windows.push_back(
            std::make_unique<BusyWindow>(BRect(10 + 220 * i, 650, 209 + 220 * i, 849)));
    for (auto& busy : windows)
        ASSERT_TRUE(eventually([&] { return busy->view->HasContext(); }));

    for (auto& busy : windows)
        busy->draw(kFrames);

    for (auto& busy : windows) {
        BMessage done;
        ASSERT_TRUE(busy->log->waitFor(kLogBusy, &done, 1, std::chrono::seconds(120)));
        EXPECT_EQ(kFrames, int32Field(done, "frames"));
    }
    if (gl_sharing() != GLSharing::free) {
        EXPECT_EQ(1, sMostInSole.load());
    }
}

TEST(GLViewTest, WindowResizedByUser_ViewSetsItsViewportInFrameResized_GLTakesIt)
{
    GLWindow gl(BRect(100, 300, 299, 449));
    BRect frame;
    ASSERT_TRUE(eventually([&] { return xserver::findWindowFrame(gl.title, &frame); }));

    ASSERT_TRUE(xserver::xdotool("search --name '^" + gl.title + "$' windowsize %@ 320 240"));

    BMessage viewport;
    ASSERT_TRUE(gl.log->waitFor(kLogViewport, &viewport));
    EXPECT_EQ(320, int32Field(viewport, "width"));
    EXPECT_EQ(240, int32Field(viewport, "height"));
}

TEST(GLViewTest, LockGL_HeldByOneThread_MakesAnotherWaitForIt)
{
    GLWindow gl(BRect(600, 100, 699, 199));
    std::atomic<bool> otherHasIt{false};
    gl.view->LockGL();
    std::thread other([&] {
        gl.view->LockGL();
        otherHasIt = true;
        gl.view->UnlockGL();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(otherHasIt);
    gl.view->UnlockGL();
    other.join();
    EXPECT_TRUE(otherHasIt);
}

} // namespace
