#pragma once

// How large the widget windows are drawn on the screen: a factor over their views' own units.
// At 2 a widget window's native window, its widgets and its text are twice as large (the text
// set at that size, not stretched), while every Frame() and Bounds() stays what its layout
// says and the pointer is taken back through the same factor. A window's position on the
// screen is not scaled. Game windows, drawn by their GL views, keep the frames they are
// given; their views read the factor for what they draw over their scenes.

constexpr float kMinInterfaceScale = 0.5f;
constexpr float kMaxInterfaceScale = 4.0f;

// The factor now; 1 until set. Safe from any thread.
float interface_scale();
// Sets the factor, held within the bounds above, and has every open widget window follow at
// once. Safe from any thread.
void set_interface_scale(float scale);
