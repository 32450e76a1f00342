#pragma once

// The gamepad as the game reads it, beside the held keys: the sticks and triggers, the
// buttons held now, and how often each button has been pressed. The display server feeds it
// from the first pad plugged in (the next one takes over when that one goes); tests set it
// directly. A pad laid out like the common console pads is assumed: A at the bottom of the
// four face buttons, Back and Start beside the guide button.

#include "platform/support/SupportDefs.h"

enum gamepad_axis
{
    B_GAMEPAD_LEFT_X = 0, // -32768 (left) .. 32767 (right)
    B_GAMEPAD_LEFT_Y,     // -32768 (up) .. 32767 (down)
    B_GAMEPAD_RIGHT_X,
    B_GAMEPAD_RIGHT_Y,
    B_GAMEPAD_LEFT_TRIGGER, // 0 (released) .. 32767 (pulled all the way)
    B_GAMEPAD_RIGHT_TRIGGER,
    B_GAMEPAD_AXIS_COUNT
};

enum gamepad_button
{
    B_GAMEPAD_A = 0,
    B_GAMEPAD_B,
    B_GAMEPAD_X,
    B_GAMEPAD_Y,
    B_GAMEPAD_BACK,
    B_GAMEPAD_START,
    B_GAMEPAD_LEFT_SHOULDER,
    B_GAMEPAD_RIGHT_SHOULDER,
    B_GAMEPAD_BUTTON_COUNT
};

struct gamepad_state
{
    bool connected; // false: no pad, and everything below is at rest
    int16 axes[B_GAMEPAD_AXIS_COUNT];
    // Button b is held when bit b is set.
    uint32 buttons;
    // Presses of each button since the program started, so that a reader that looks now and
    // then still sees a press that came and went in between. Counts wrap around.
    uint32 presses[B_GAMEPAD_BUTTON_COUNT];
};

// Fills pad with the gamepad as it is now; B_OK, B_BAD_VALUE for a null pad.
status_t get_gamepad_state(gamepad_state* pad);

// Feeding the state: the display server (and tests). A pad that comes sets connected; one
// that goes leaves the sticks, triggers and buttons at rest (the press counts stay). Axes and
// buttons out of range are ignored; a button held again while held is no new press.
void set_gamepad_connected(bool connected);
void set_gamepad_axis(gamepad_axis axis, int16 value);
void set_gamepad_button(gamepad_button button, bool held);
