#include "platform/display/WindowIcon.h"

#include "platform/display/DisplayServer.h"
#include "platform/display/DisplayState.h"

#include <SDL.h>

#include <vector>

namespace {

// Touched on the display thread only. Each window takes a copy of the icon, so no surface
// outlives the call that sets it.
std::vector<uint8> sIconPixels;
int sIconWidth = 0;
int sIconHeight = 0;

} // namespace

void applyWindowIcon(SDL_Window* window)
{
    if (sIconPixels.empty() || window == nullptr)
        return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        sIconPixels.data(), sIconWidth, sIconHeight, 32, sIconWidth * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon == nullptr)
        return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

void DisplayServer::setWindowIcon(const uint8* rgba, int width, int height)
{
    if (rgba == nullptr || width <= 0 || height <= 0)
        return;
    std::vector<uint8> pixels(rgba, rgba + static_cast<size_t>(width) * height * 4);
    post([this, pixels = std::move(pixels), width, height]() mutable {
        sIconPixels = std::move(pixels);
        sIconWidth = width;
        sIconHeight = height;
        for (auto& entry : mState->windows)
            applyWindowIcon(entry.second.sdl);
    });
}
