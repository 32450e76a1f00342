// Text and rectangles drawn over a frame in window pixels, read back from an off-screen
// context: where they land, what they leave alone, and the GL state they give back.
#include "FontText.h"
#include "OffscreenGL.h"

#include "graphics/BitmapFont.h"
#include "graphics/ScreenOverlay.h"

#include <gtest/gtest.h>

namespace {

// The same yellow twice: as the overlay takes it and as the pixels are read back, in 0xRRGGBB
// order.
const OverlayColour kYellow = {1, 1, 0, 1};
const uint32_t kYellowPixel = 0xffff00;

// Row 0 is the top row, which matches the overlay's coordinates.
FontPicture pictureOf(const OffscreenGL& gl)
{
    return {gl.width(), gl.height(), gl.topDownPixels()};
}

// Black reads back as 0, so any other pixel value was left by the overlay.
void clear()
{
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Compares the whole picture with the font's own pixels, so a stray pixel counts as wrong just as
// a missing one does. Text cut by an edge must keep its visible part in place.
TEST(OverlayTextTest, TextDrawn_LitExactlyTheFontsPixelsAtThePlaceAsked)
{
    struct Case
    {
        const char* name;
        int left;
        int top;
        const char* text;
    };
    const Case cases[] = {
        {"top left corner", 0, 0, "Score 0"},
        {"middle", 100, 120, "Ship lost \u2014 press N"},
        {"every printable", 2, 40, " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJ"},
        {"the rest", 2, 60, "KLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~"},
        {"cut by the left edge", -9, 10, "Wave 12"},
        {"cut by the right and bottom edges", 230, 250, "frames/s"},
        {"cut by the top edge", 30, -5, "gjpqy"},
    };
    OffscreenGL gl;
    ASSERT_TRUE(gl.isCurrent());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        {
            // Lives only in this block, so the overlay is finished before the pixels are read.
            ScreenOverlay overlay(gl.width(), gl.height());
            overlay.drawText(c.left, c.top, c.text, kYellow);
        }
        FontPicture picture = pictureOf(gl);
        std::vector<uint32_t> text = BitmapFont::codePoints(c.text);
        int wrong = 0;
        for (int y = 0; y < picture.height; y++) {
            for (int x = 0; x < picture.width; x++) {
                // Positions are relative to the text and can lie outside it. With the text at -9,
                // picture column 0 asks for text column 9.
                bool expected = BitmapFont::pixelSet(text, x - c.left, y - c.top);
                uint32_t pixel = picture.at(x, y);
                if (pixel != (expected ? kYellowPixel : 0u))
                    wrong++;
            }
        }
        EXPECT_EQ(0, wrong);
        // textAt() is tried only on text that isn't cut at the left, top or right.
        if (c.left >= 0 && c.top >= 0 && c.left + BitmapFont::textWidth(c.text) <= gl.width()) {
            EXPECT_TRUE(textAt(picture, c.text, kYellowPixel, c.left, c.top));
        }
    }
}

TEST(OverlayTextTest, UnknownCharactersAndBrokenUtf8_DrawnAsQuestionMarks)
{
    OffscreenGL gl;
    clear();
    {
        ScreenOverlay overlay(gl.width(), gl.height());
        // The literal is split because a hex escape takes every hex digit that follows, so the b
        // would be read as part of \xa4. The first pair of bytes is a whole two-byte character,
        // while \xe2\x80 lacks its third byte.
        overlay.drawText(10, 10,
                         "a\xc3\xa4"
                         "b\xe2\x80",
                         kYellow);
    }
    // One mark for the letter the font lacks, one for each byte of the cut-off sequence.
    EXPECT_TRUE(textAt(pictureOf(gl), "a?b??", kYellowPixel, 10, 10));
}

// Right and bottom edges are exclusive: 10 to 30 by 20 to 25 covers 20 x 5 pixels.
TEST(OverlayTextTest, Rectangles_CoverTheirPixelsAndBlendByAlpha)
{
    OffscreenGL gl;
    clear();
    {
        ScreenOverlay overlay(gl.width(), gl.height());
        overlay.fillRect(10, 20, 30, 25, {1, 1, 1, 1});
        overlay.fillRect(40, 40, 50, 50, {1, 1, 1, 0.5f});
        overlay.frameRect(60, 60, 70, 66, {0, 1, 0, 1});
    }
    FontPicture picture = pictureOf(gl);
    int white = 0, grey = 0, green = 0, other = 0;
    for (uint32_t pixel : picture.pixels) {
        if (pixel == 0xffffff)
            white++;
        else if (sameColour(pixel, 0x808080))
            grey++;
        else if (pixel == 0x00ff00)
            green++;
        else if (pixel != 0)
            other++;
    }
    EXPECT_EQ(20 * 5, white);
    EXPECT_EQ(10 * 10, grey);
    // Two rows of 10 and two columns of the 4 rows between them, 28 in all, so the corners count
    // once.
    EXPECT_EQ(2 * 10 + 2 * 4, green);
    EXPECT_EQ(0, other);
    // The first corner is covered, while the pixels just past the right and bottom edges are not.
    EXPECT_EQ(0xffffffu, picture.at(10, 20));
    EXPECT_EQ(0u, picture.at(30, 20));
    EXPECT_EQ(0u, picture.at(10, 25));
}

// Sets values that the overlay has reason to change, such as blending off and a perspective
// projection, draws both a translucent rectangle and text, then compares the state.
TEST(OverlayTextTest, OverlayDone_LeavesTheStateTheArenaDrawingSetUp)
{
    OffscreenGL gl;
    glViewport(0, 0, 200, 100);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glColor3f(0.25f, 0.5f, 0.75f);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1, 1, -1, 1, 1, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1, 2, 3);
    GLfloat projection[16], modelView[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);

    {
        ScreenOverlay overlay(gl.width(), gl.height());
        overlay.fillRect(0, 0, 20, 20, {1, 0, 0, 0.5f});
        overlay.drawText(5, 5, "Score 1", kYellow);
    }

    // GL holds an error until it is asked for, so this covers the set-up calls as well.
    EXPECT_EQ(GL_NO_ERROR, glGetError());
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLint viewport[4], alignment = 0, matrixMode = 0;
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    EXPECT_EQ(200, viewport[2]);
    EXPECT_EQ(100, viewport[3]);
    EXPECT_EQ(4, alignment);
    EXPECT_EQ(GL_MODELVIEW, matrixMode);
    GLfloat colour[4], projectionAfter[16], modelViewAfter[16];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    glGetFloatv(GL_PROJECTION_MATRIX, projectionAfter);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelViewAfter);
    // The rectangle's green is 0 and the text's is 1, so 0.5 can only be the colour set before the
    // overlay.
    EXPECT_FLOAT_EQ(0.5f, colour[1]);
    for (int i = 0; i < 16; i++) {
        EXPECT_FLOAT_EQ(projection[i], projectionAfter[i]) << i;
        EXPECT_FLOAT_EQ(modelView[i], modelViewAfter[i]) << i;
    }
}

} // namespace
