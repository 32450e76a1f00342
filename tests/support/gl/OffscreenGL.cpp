/*
 * Binds an OSMesa context to a byte vector the object owns, so that GL draws straight into mPixels
 * and the readers look at that memory directly. They call glFinish first, since drawing may still
 * be pending.
 */
#include "OffscreenGL.h"

#include <GL/osmesa.h>

#include <cstddef>

OffscreenGL::OffscreenGL(int width, int height)
    : mWidth(width), mHeight(height), mPixels(static_cast<size_t>(width) * height * 4)
{
    mContext = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
    // mCurrent stays false when no context could be made; callers learn of it through isCurrent().
    if (mContext != nullptr) {
        mCurrent = OSMesaMakeCurrent(mContext, mPixels.data(), GL_UNSIGNED_BYTE, width, height);
    }
}

OffscreenGL::~OffscreenGL()
{
    if (mContext != nullptr) {
        // Unbinds the context before destroying it, while mPixels still exists: members go only
        // after this body.
        OSMesaMakeCurrent(nullptr, nullptr, GL_UNSIGNED_BYTE, 0, 0);
        OSMesaDestroyContext(mContext);
    }
}

int OffscreenGL::pixelsOtherThan(uint8_t red, uint8_t green, uint8_t blue) const
{
    glFinish();
    int count = 0;
    for (size_t i = 0; i < mPixels.size(); i += 4) {
        if (mPixels[i] != red || mPixels[i + 1] != green || mPixels[i + 2] != blue) {
            count++;
        }
    }
    return count;
}

std::vector<uint32_t> OffscreenGL::topDownPixels() const
{
    glFinish();
    std::vector<uint32_t> picture(static_cast<size_t>(mWidth) * mHeight);
    for (int y = 0; y < mHeight; y++) {
        // The colour buffer's first row is the bottom one.
        const uint8_t* row = &mPixels[static_cast<size_t>(mHeight - 1 - y) * mWidth * 4];
        for (int x = 0; x < mWidth; x++) {
            const uint8_t* pixel = row + x * 4;
            // Red 0x12, green 0x34 and blue 0x56 become 0x123456; alpha is dropped.
            picture[static_cast<size_t>(y) * mWidth + x] =
                (uint32_t(pixel[0]) << 16) | (uint32_t(pixel[1]) << 8) | pixel[2];
        }
    }
    return picture;
}
