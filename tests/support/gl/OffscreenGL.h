#pragma once

// A GL context with no display: an OSMesa RGBA colour buffer with a depth buffer, current on
// the calling thread for the life of the object.

#include <GL/gl.h>

#include <cstdint>
#include <vector>

struct osmesa_context;

class OffscreenGL
{
public:
    explicit OffscreenGL(int width = 256, int height = 256);
    ~OffscreenGL();
    OffscreenGL(const OffscreenGL&) = delete;
    OffscreenGL& operator=(const OffscreenGL&) = delete;

    bool isCurrent() const { return mCurrent; }
    int width() const { return mWidth; }
    int height() const { return mHeight; }

    // Pixels that differ from the given clear colour (8 bits a channel) after glFinish.
    int pixelsOtherThan(uint8_t red, uint8_t green, uint8_t blue) const;
    // The colour buffer after glFinish as 0xRRGGBB, row by row from the top.
    std::vector<uint32_t> topDownPixels() const;

private:
    int mWidth;
    int mHeight;
    std::vector<uint8_t> mPixels;
    osmesa_context* mContext = nullptr;
    bool mCurrent = false;
};
