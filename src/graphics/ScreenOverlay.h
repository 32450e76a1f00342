#pragma once

// Drawing over a finished frame in the current GL context, in whole window pixels from the
// top left: text in the game's bitmap font and flat rectangles. At a pixel size above 1,
// every pixel given (of a place, a rectangle, a glyph) is drawn as a square of that many
// pixels across, so that the font grows in whole steps and stays as sharp. Making one saves the
// state it changes (enables, colour, blending, matrices, viewport) and sets an orthographic
// projection without depth test or lighting; the destructor puts all of it back, so the
// next frame's drawing finds the context as it left it. Use it on the thread whose context
// is current, and only there.

struct OverlayColour
{
    float red, green, blue, alpha;
};

class ScreenOverlay
{
public:
    // Over a viewport of width x height pixels from the lower left corner of the surface,
    // each pixel drawn pixelSize pixels across (1 when below 1).
    ScreenOverlay(int width, int height, int pixelSize = 1);
    ~ScreenOverlay();
    ScreenOverlay(const ScreenOverlay&) = delete;
    ScreenOverlay& operator=(const ScreenOverlay&) = delete;

    // The viewport in the overlay's pixels: in the surface's over the pixel size.
    int width() const { return mWidth / mPixelSize; }
    int height() const { return mHeight / mPixelSize; }
    int pixelSize() const { return mPixelSize; }

    // UTF-8 text whose first cell has its top left corner at (left, top); the alpha is
    // ignored. Text past the viewport's edges is cut off there.
    void drawText(int left, int top, const char* utf8, const OverlayColour& colour);
    // The pixels from (left, top) up to, not including, (right, bottom), blended by alpha.
    void fillRect(int left, int top, int right, int bottom, const OverlayColour& colour);
    // A one-pixel outline along the inside of the same rectangle.
    void frameRect(int left, int top, int right, int bottom, const OverlayColour& colour);

private:
    int mWidth; // the surface's pixels
    int mHeight;
    int mPixelSize;
};
