#pragma once

// The icon the display server gives every window; kept and used on the display thread.

struct SDL_Window;

// Gives window the program's icon, if one has been set.
void applyWindowIcon(SDL_Window* window);
