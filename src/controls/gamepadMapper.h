#pragma once

// The gamepad's part in the controls: a small table turns stick directions, triggers and
// buttons into the key map's one-byte commands, sent on every poll while held, as held keys
// send theirs. The pad acts on the commands, not on keys, so it flies the ship whatever the
// key map says. Two buttons act once per press instead: Back starts a new game, Start asks
// for a pause.

#include "platform/interface/Gamepad.h"
#include "platform/support/SupportDefs.h"

class commandObject;

struct gamepadBinding
{
    enum Kind
    {
        kAxisNegative, // the axis beyond its dead zone towards -32768 (stick left or up)
        kAxisPositive, // beyond it towards 32767 (right, down, a trigger pulled)
        kButton        // the button held
    };
    Kind kind;
    int32 index; // a gamepad_axis or gamepad_button
    char command;
};

extern const gamepadBinding kGamepadBindings[];
extern const int32 kGamepadBindingCount;

// How far from rest an axis must be before it counts; the rest of a worn stick lies within.
constexpr int16 kGamepadDeadZone = 8000;

// The actions pressed, as bits.
enum gamepadAction : uint32
{
    kGamepadNewGame = 1u << 0,
    kGamepadPause = 1u << 1
};

// Sends the command of every row that the pad holds now, in table order; nothing when no
// pad is connected.
void sendGamepadCommands(const gamepad_state& pad, commandObject& receiver);
// The actions whose buttons have been pressed since the press counts in seen.
uint32 gamepadActionsPressed(const gamepad_state& pad,
                             const uint32 (&seen)[B_GAMEPAD_BUTTON_COUNT]);

// The actions pressed since the last look, for one reader. The first look only learns the
// press counts, so that presses from before the reader started do nothing. Belongs to one
// thread.
class gamepadActionLatch
{
public:
    uint32 take(const gamepad_state& pad);

private:
    bool iBLooked = false;
    uint32 iUPressesSeen[B_GAMEPAD_BUTTON_COUNT] = {};
};

// Reads the gamepad state for one reader, the simulation driver, on every tick. Belongs to
// one thread.
class gamepadMapper
{
public:
    // Reads the pad once, sends its held commands to receiver, and answers the actions
    // pressed since the last poll (none on the first).
    uint32 poll(commandObject& receiver);

private:
    gamepadActionLatch iGlActions;
};
