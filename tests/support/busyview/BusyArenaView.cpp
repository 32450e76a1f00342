#include "BusyArenaView.h"

#include "ArenaBuilder.h"

#include "platform/app/Message.h"
#include "platform/interface/GLLock.h"
#include "world/ringMaster.h"

#include <GL/gl.h>

#include <vector>

namespace {

const uint32 kMsgBusyFrame = 'BFRM';
const int kStampSize = 64;

} // namespace

BusyArenaView::BusyArenaView(BRect frame, std::atomic<long>* total, bool stamp)
    : BGLView(frame, "busy", B_FOLLOW_ALL, B_WILL_DRAW, BGL_RGB | BGL_DOUBLE | BGL_DEPTH),
      mWidth(frame.IntegerWidth() + 1), mHeight(frame.IntegerHeight() + 1), mTotal(total),
      mStamp(stamp)
{
    mArena = new ringMaster(&mArena);
    putBusyArena(*mArena, &mArena);
    mPainter.showFrameRate(true, 29);
}

BusyArenaView::~BusyArenaView()
{
    delete mArena;
}

void BusyArenaView::AttachedToWindow()
{
    BGLView::AttachedToWindow();
    LockGL();
    mPainter.setUpGL(BRect(0, 0, mWidth - 1, mHeight - 1));
    mPainter.resizeViewport(mWidth - 1, mHeight - 1);
    {
        GLSoleGuard sole;
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kStampSize, kStampSize, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        mTexture = texture;
    }
    UnlockGL();
    BMessage first(kMsgBusyFrame);
    Window()->PostMessage(&first, this);
}

void BusyArenaView::DetachedFromWindow()
{
    LockGL();
    mPainter.releaseDisplayLists();
    GLuint texture = mTexture;
    glDeleteTextures(1, &texture);
    mTexture = 0;
    UnlockGL();
    BGLView::DetachedFromWindow();
}

void BusyArenaView::MessageReceived(BMessage* message)
{
    if (message->what != kMsgBusyFrame) {
        BGLView::MessageReceived(message);
        return;
    }
    drawOneFrame();
    // The next frame comes behind whatever else reached the window, a request to quit too.
    BMessage next(kMsgBusyFrame);
    Window()->PostMessage(&next, this);
}

void BusyArenaView::drawOneFrame()
{
    LockGL();
    mPainter.drawFrame(*mArena);
    if (mStamp)
        drawStamp();
    mPainter.drawHud(*mArena);
    SwapBuffers();
    UnlockGL();
    mFrames++;
    if (mTotal != nullptr)
        (*mTotal)++;
}

// A texture of this frame's own uploaded and drawn in a corner, and a line of text in
// bitmaps beside it.
void BusyArenaView::drawStamp()
{
    static const GLubyte kGlyph[11] = {0x00, 0x00, 0x70, 0x88, 0x88, 0xf8,
                                       0x88, 0x88, 0x70, 0x00, 0x00};
    long frame = mFrames.load();
    std::vector<GLubyte> pixels(kStampSize * kStampSize * 4);
    for (size_t i = 0; i < pixels.size(); i++)
        pixels[i] = static_cast<GLubyte>(i * 7 + static_cast<size_t>(frame) * 13);

    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, mWidth, 0, mHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    {
        // The upload, the bitmaps and the draws that sample textures all look into other
        // contexts' records (bitmaps are gathered in a texture of Mesa's own, drawn at the
        // next draw): all in one sole turn.
        GLSoleGuard sole;
        glBindTexture(GL_TEXTURE_2D, mTexture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kStampSize, kStampSize, GL_RGBA, GL_UNSIGNED_BYTE,
                        pixels.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glColor3f(1, 1, (frame % 8) / 8.0f);
        glRasterPos2i(kStampSize + 8, 8);
        for (int cell = 0; cell < 16; cell++)
            glBitmap(6, 11, 0, 0, 6, 0, kGlyph);
        glEnable(GL_TEXTURE_2D);
        glColor3f(1, 1, 1);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2i(4, 4);
        glTexCoord2f(1, 0);
        glVertex2i(4 + kStampSize, 4);
        glTexCoord2f(1, 1);
        glVertex2i(4 + kStampSize, 4 + kStampSize);
        glTexCoord2f(0, 1);
        glVertex2i(4, 4 + kStampSize);
        glEnd();
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
}

BusyWindow::BusyWindow(BRect frame, const std::string& title, std::atomic<long>* total, bool stamp)
{
    window = new BWindow(frame, title.c_str(), B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0);
    view = new BusyArenaView(window->Bounds(), total, stamp);
    window->AddChild(view);
    window->Show();
}
