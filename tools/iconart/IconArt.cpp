#include "IconArt.h"

#include "resources/IconPalette.h"

#include <algorithm>
#include <cmath>

namespace {

uint8 channel(float value)
{
    return static_cast<uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

enum class part
{
    none,
    orb,
    spark
};

// What lies at (px, py), in pixels of an icon of that size, and its colour there.
part shapeAt(float px, float py, int size, iconShade& shade)
{
    float centre = size * kOrbCentre;
    float radius = size * kOrbRadius;
    float nx = (px - centre) / radius, ny = (py - centre) / radius;
    float inside = nx * nx + ny * ny;
    if (inside <= 1.0f) {
        shade = orbShade(nx, ny, std::sqrt(1.0f - inside));
        return part::orb;
    }
    float sparkRadius = size * kSparkRadius;
    float sx = px - size * kSparkX, sy = py - size * kSparkY;
    if (sx * sx + sy * sy <= sparkRadius * sparkRadius) {
        shade = iconShade{kSparkRed, kSparkGreen, kSparkBlue};
        return part::spark;
    }
    return part::none;
}

} // namespace

iconLight orbLit(float diffuse)
{
    float highlight = std::pow(diffuse, 24.0f);
    return iconLight{0.05f + 0.15f * diffuse + highlight, 0.12f + 0.35f * diffuse + highlight,
                     0.35f + 0.65f * diffuse + highlight};
}

iconShade orbShade(float nx, float ny, float nz)
{
    iconLight lit = orbLit(std::max(0.0f, nx * kLightX + ny * kLightY + nz * kLightZ));
    float rim = std::pow(1.0f - nz, 3.0f);
    return iconShade{channel(lit.red + kOrbRim.red * rim), channel(lit.green + kOrbRim.green * rim),
                     channel(lit.blue + kOrbRim.blue * rim)};
}

std::vector<uint8> drawOrbIcon(int size)
{
    std::vector<uint8> pixels(static_cast<size_t>(size * size), kIconTransparent);
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            iconShade shade{};
            if (shapeAt(x + 0.5f, y + 0.5f, size, shade) != part::none)
                pixels[static_cast<size_t>(y * size + x)] =
                    nearestIconIndex(shade.red, shade.green, shade.blue);
        }
    }
    return pixels;
}

std::vector<uint8> drawOrbIconRgba(int size, int samples)
{
    std::vector<uint8> pixels(static_cast<size_t>(size * size) * 4, 0);
    const int total = samples * samples;
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            int covered = 0, red = 0, green = 0, blue = 0;
            for (int sy = 0; sy < samples; sy++) {
                for (int sx = 0; sx < samples; sx++) {
                    iconShade shade{};
                    if (shapeAt(x + (sx + 0.5f) / samples, y + (sy + 0.5f) / samples, size,
                                shade) == part::none)
                        continue;
                    covered++;
                    red += shade.red;
                    green += shade.green;
                    blue += shade.blue;
                }
            }
            if (covered == 0)
                continue;
            // The mean colour of the covered samples, and their share as the alpha: not
            // premultiplied, as PNG stores it.
            uint8* pixel = &pixels[static_cast<size_t>(y * size + x) * 4];
            pixel[0] = static_cast<uint8>((red + covered / 2) / covered);
            pixel[1] = static_cast<uint8>((green + covered / 2) / covered);
            pixel[2] = static_cast<uint8>((blue + covered / 2) / covered);
            pixel[3] = static_cast<uint8>((255 * covered + total / 2) / total);
        }
    }
    return pixels;
}
