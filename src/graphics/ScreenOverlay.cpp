#include "graphics/ScreenOverlay.h"

#include "graphics/BitmapFont.h"

#include <GL/gl.h>

namespace {

const GLbitfield kSavedState = GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT |
                               GL_DEPTH_BUFFER_BIT | GL_TRANSFORM_BIT | GL_VIEWPORT_BIT |
                               GL_POLYGON_BIT | GL_LIGHTING_BIT;

// One glyph as glBitmap takes it: a byte a row, bottom row first, the leftmost pixel in the
// high bit.
struct GlyphBitmap
{
    GLubyte rows[BitmapFont::kCellHeight];
};

GlyphBitmap bitmapOf(uint32_t codePoint)
{
    GlyphBitmap bitmap = {};
    const uint8_t* glyph = BitmapFont::glyphRows(codePoint);
    for (int row = 0; row < BitmapFont::kGlyphRows; row++) {
        int fromBottom = BitmapFont::kCellHeight - 1 - (BitmapFont::kGlyphTop + row);
        bitmap.rows[fromBottom] = static_cast<GLubyte>(glyph[row] << 3);
    }
    return bitmap;
}

} // namespace

ScreenOverlay::ScreenOverlay(int width, int height) : mWidth(width), mHeight(height)
{
    glPushAttrib(kSavedState);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, width, 0, height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glDisable(GL_FOG);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
}

ScreenOverlay::~ScreenOverlay()
{
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
}

void ScreenOverlay::drawText(int left, int top, const char* utf8, const OverlayColour& colour)
{
    // The raster position is set inside the viewport, where it is always valid, and moved
    // to the text with an empty bitmap, so that text may start outside the window.
    glColor4f(colour.red, colour.green, colour.blue, 1);
    glRasterPos2i(0, 0);
    int bottom = mHeight - top - BitmapFont::kCellHeight;
    glBitmap(0, 0, 0, 0, static_cast<GLfloat>(left), static_cast<GLfloat>(bottom), nullptr);
    for (uint32_t codePoint : BitmapFont::codePoints(utf8)) {
        GlyphBitmap bitmap = bitmapOf(codePoint);
        glBitmap(BitmapFont::kCellWidth, BitmapFont::kCellHeight, 0, 0, BitmapFont::kCellWidth, 0,
                 bitmap.rows);
    }
}

void ScreenOverlay::fillRect(int left, int top, int right, int bottom, const OverlayColour& colour)
{
    if (right <= left || bottom <= top)
        return;
    glColor4f(colour.red, colour.green, colour.blue, colour.alpha);
    glRecti(left, mHeight - bottom, right, mHeight - top);
}

void ScreenOverlay::frameRect(int left, int top, int right, int bottom, const OverlayColour& colour)
{
    fillRect(left, top, right, top + 1, colour);
    fillRect(left, bottom - 1, right, bottom, colour);
    fillRect(left, top + 1, left + 1, bottom - 1, colour);
    fillRect(right - 1, top + 1, right, bottom - 1, colour);
}
