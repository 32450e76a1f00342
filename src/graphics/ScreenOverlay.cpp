#include "graphics/ScreenOverlay.h"

#include "graphics/BitmapFont.h"

#include <GL/gl.h>

namespace {

const GLbitfield kSavedState = GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT |
                               GL_DEPTH_BUFFER_BIT | GL_TRANSFORM_BIT | GL_VIEWPORT_BIT |
                               GL_POLYGON_BIT | GL_LIGHTING_BIT;

// The runs of set pixels in one row of a glyph, as [first, last] columns from its left.
template <typename Visit> void forEachRun(uint8_t row, Visit visit)
{
    int column = 0;
    while (column < BitmapFont::kGlyphWidth) {
        if ((row & (0x10 >> column)) == 0) {
            column++;
            continue;
        }
        int first = column;
        while (column < BitmapFont::kGlyphWidth && (row & (0x10 >> column)) != 0)
            column++;
        visit(first, column - 1);
    }
}

} // namespace

ScreenOverlay::ScreenOverlay(int width, int height, int pixelSize)
    : mWidth(width), mHeight(height), mPixelSize(pixelSize < 1 ? 1 : pixelSize)
{
    glPushAttrib(kSavedState);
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
}

ScreenOverlay::~ScreenOverlay()
{
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
}

void ScreenOverlay::drawText(int left, int top, const char* utf8, const OverlayColour& colour)
{
    // Each run of set pixels is a quad over whole pixels, drawn in the same state as the
    // rectangles: a software driver then builds no program of its own for text (bitmaps
    // need one), and a window's first frame comes sooner. Quads past the viewport are cut
    // off there.
    const int size = mPixelSize;
    glColor4f(colour.red, colour.green, colour.blue, 1);
    glBegin(GL_QUADS);
    int cellLeft = left;
    for (uint32_t codePoint : BitmapFont::codePoints(utf8)) {
        const uint8_t* glyph = BitmapFont::glyphRows(codePoint);
        for (int row = 0; row < BitmapFont::kGlyphRows; row++) {
            int rowTop = mHeight - (top + BitmapFont::kGlyphTop + row) * size;
            forEachRun(glyph[row], [&](int first, int last) {
                glVertex2i((cellLeft + first) * size, rowTop - size);
                glVertex2i((cellLeft + last + 1) * size, rowTop - size);
                glVertex2i((cellLeft + last + 1) * size, rowTop);
                glVertex2i((cellLeft + first) * size, rowTop);
            });
        }
        cellLeft += BitmapFont::kCellWidth;
    }
    glEnd();
}

void ScreenOverlay::fillRect(int left, int top, int right, int bottom, const OverlayColour& colour)
{
    if (right <= left || bottom <= top)
        return;
    const int size = mPixelSize;
    glColor4f(colour.red, colour.green, colour.blue, colour.alpha);
    glRecti(left * size, mHeight - bottom * size, right * size, mHeight - top * size);
}

void ScreenOverlay::frameRect(int left, int top, int right, int bottom, const OverlayColour& colour)
{
    fillRect(left, top, right, top + 1, colour);
    fillRect(left, bottom - 1, right, bottom, colour);
    fillRect(left, top + 1, left + 1, bottom - 1, colour);
    fillRect(right - 1, top + 1, right, bottom - 1, colour);
}
