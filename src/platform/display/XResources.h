#pragma once

// The X server's resources, as xrdb and the desktops keep them on the root window.

// Xft.dpi, the resolution the desktop asks text to be set at; 0 when it is not set, not a
// positive number, or there is no X server to ask (DISPLAY names it). Opens a connection of
// its own for the look, so it may be called on any thread.
float x_resources_dpi();
