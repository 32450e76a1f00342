#include "graphics/ScreenOverlay.h"

#include "graphics/BitmapFont.h"

#include <GL/gl.h>

#include <algorithm>

namespace {

const GLbitfield kSavedState = GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT |
                               GL_DEPTH_BUFFER_BIT | GL_TRANSFORM_BIT | GL_VIEWPORT_BIT |
                               GL_POLYGON_BIT | GL_LIGHTING_BIT;

// The set pixels of a glyph as rectangles of whole pixels, each run of set pixels in a row
// joined to the same run in the rows below it: a vertical stroke is one rectangle, not one a
// row. Columns from the glyph's left, rows from its top; right and bottom are past the last.
struct GlyphBlock
{
    int left, top, right, bottom;
};

template <typename Visit> void forEachBlock(const uint8_t* rows, Visit visit)
{
    GlyphBlock open[BitmapFont::kGlyphWidth];
    int openCount = 0;
    for (int row = 0; row <= BitmapFont::kGlyphRows; row++) {
        GlyphBlock runs[BitmapFont::kGlyphWidth];
        int runCount = 0;
        int column = 0;
        const uint8_t bits = row < BitmapFont::kGlyphRows ? rows[row] : 0;
        while (column < BitmapFont::kGlyphWidth) {
            if ((bits & (0x10 >> column)) == 0) {
                column++;
                continue;
            }
            int first = column;
            while (column < BitmapFont::kGlyphWidth && (bits & (0x10 >> column)) != 0)
                column++;
            runs[runCount++] = GlyphBlock{first, row, column, row + 1};
        }
        // A block still open goes on through a run of this row with the same columns;
        // one without is finished.
        for (int i = 0; i < openCount; i++) {
            GlyphBlock* goesOn = std::find_if(runs, runs + runCount, [&](const GlyphBlock& run) {
                return run.left == open[i].left && run.right == open[i].right;
            });
            if (goesOn == runs + runCount)
                visit(open[i]);
            else
                goesOn->top = open[i].top;
        }
        std::copy(runs, runs + runCount, open);
        openCount = runCount;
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
    // Each block of set pixels is a quad over whole pixels, drawn in the same state as the
    // rectangles: a software driver then builds no program of its own for text (bitmaps
    // need one), and a window's first frame comes sooner. Quads past the viewport are cut
    // off there.
    const int size = mPixelSize;
    glColor4f(colour.red, colour.green, colour.blue, 1);
    glBegin(GL_QUADS);
    int cellLeft = left;
    for (uint32_t codePoint : BitmapFont::codePoints(utf8)) {
        const int glyphTop = mHeight - (top + BitmapFont::kGlyphTop) * size;
        forEachBlock(BitmapFont::glyphRows(codePoint), [&](const GlyphBlock& block) {
            glVertex2i((cellLeft + block.left) * size, glyphTop - block.bottom * size);
            glVertex2i((cellLeft + block.right) * size, glyphTop - block.bottom * size);
            glVertex2i((cellLeft + block.right) * size, glyphTop - block.top * size);
            glVertex2i((cellLeft + block.left) * size, glyphTop - block.top * size);
        });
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
