/*
 * Shades a sphere pixel by pixel and turns the colours into palette indices. drawOrbIcon starts
 * from a transparent square and tests pixel centres against the orb's circle first and the spark's
 * second, while orbPixel lights the points inside the orb. All lengths are fractions of size, so
 * one drawing serves both the 32 and the 16 pixel icon.
 */
#include "IconArt.h"

#include "resources/IconPalette.h"

#include <algorithm>
#include <cmath>

namespace {

uint8 channel(float value)
{
    return static_cast<uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// The orb's colour where the unit sphere's normal is (nx, ny, nz).
uint8 orbPixel(float nx, float ny, float nz)
{
    // The light vector is almost unit length (0.2304 + 0.3136 + 0.4489 = 0.993), which keeps
    // diffuse at about 1 or less. Since y grows downwards, negative x and y mean upper left.
    const float lx = -0.48f, ly = -0.56f, lz = 0.67f;
    float diffuse = std::max(0.0f, nx * lx + ny * ly + nz * lz);
    float highlight = std::pow(std::max(0.0f, diffuse), 24.0f);
    // Zero at the middle of the orb, where nz is 1, and 1 at its edge, where nz is 0.
    float rim = std::pow(1.0f - nz, 3.0f);
    float red = 0.05f + 0.15f * diffuse + highlight + 0.2f * rim;
    float green = 0.12f + 0.35f * diffuse + highlight + 0.5f * rim;
    float blue = 0.35f + 0.65f * diffuse + highlight + 0.4f * rim;
    return nearestIconIndex(channel(red), channel(green), channel(blue));
}

} // namespace

std::vector<uint8> drawOrbIcon(int size)
{
    std::vector<uint8> pixels(static_cast<size_t>(size * size), kIconTransparent);
    float centre = size * 0.45f;
    float radius = size * 0.40f;
    float sparkX = size * 0.86f, sparkY = size * 0.84f, sparkRadius = size * 0.09f;
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            float px = x + 0.5f, py = y + 0.5f;
            float nx = (px - centre) / radius, ny = (py - centre) / radius;
            float inside = nx * nx + ny * ny;
            uint8& pixel = pixels[static_cast<size_t>(y * size + x)];
            if (inside <= 1.0f) {
                // The test above keeps the root's argument from going negative.
                pixel = orbPixel(nx, ny, std::sqrt(1.0f - inside));
                continue;
            }
            float sx = px - sparkX, sy = py - sparkY;
            if (sx * sx + sy * sy <= sparkRadius * sparkRadius)
                pixel = nearestIconIndex(255, 210, 60);
        }
    }
    return pixels;
}
