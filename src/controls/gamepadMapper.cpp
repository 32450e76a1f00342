/*
 * Turns one reading of the pad into two kinds of output. Held sticks, triggers and buttons go to
 * the receiver as commands on each poll, while the action buttons are judged by comparing press
 * counts with those remembered from the last look, and come back as bits.
 */
#include "controls/gamepadMapper.h"

#include "controls/commandObject.h"

#include <cstring>

// Left stick thrusts, the triggers push forward and back, the right stick turns and pitches,
// the shoulders roll and A fires.
const gamepadBinding kGamepadBindings[] = {
    {gamepadBinding::kAxisNegative, B_GAMEPAD_LEFT_Y, 'W'},        // TcMoveUp
    {gamepadBinding::kAxisPositive, B_GAMEPAD_LEFT_Y, 'S'},        // TcMoveDown
    {gamepadBinding::kAxisNegative, B_GAMEPAD_LEFT_X, 'A'},        // TcMoveLeft
    {gamepadBinding::kAxisPositive, B_GAMEPAD_LEFT_X, 'D'},        // TcMoveRight
    {gamepadBinding::kAxisPositive, B_GAMEPAD_RIGHT_TRIGGER, ' '}, // TcMoveForward
    {gamepadBinding::kAxisPositive, B_GAMEPAD_LEFT_TRIGGER, '~'},  // TcMoveBack
    {gamepadBinding::kAxisNegative, B_GAMEPAD_RIGHT_X, '4'},       // TcRotateLeft
    {gamepadBinding::kAxisPositive, B_GAMEPAD_RIGHT_X, '6'},       // TcRotateRight
    {gamepadBinding::kAxisNegative, B_GAMEPAD_RIGHT_Y, '5'},       // TcRotateUp
    {gamepadBinding::kAxisPositive, B_GAMEPAD_RIGHT_Y, '8'},       // TcRotateDown
    {gamepadBinding::kButton, B_GAMEPAD_LEFT_SHOULDER, '7'},       // TcRotateCounterClockwise
    {gamepadBinding::kButton, B_GAMEPAD_RIGHT_SHOULDER, '9'},      // TcRotateClockwise
    {gamepadBinding::kButton, B_GAMEPAD_A, 'F'},                   // TcFire
};

// The header declares the table without a size, so code outside this file needs this count to walk
// it.
const int32 kGamepadBindingCount =
    static_cast<int32>(sizeof(kGamepadBindings) / sizeof(kGamepadBindings[0]));

namespace {

const struct
{
    gamepad_button button;
    uint32 action;
} kActionButtons[] = {
    {B_GAMEPAD_BACK, kGamepadNewGame},
    {B_GAMEPAD_START, kGamepadPause},
};

bool holds(const gamepad_state& pad, const gamepadBinding& binding)
{
    switch (binding.kind) {
    case gamepadBinding::kAxisNegative:
        // The limit itself does not count: with a dead zone of 8000, -8000 is still rest and -8001
        // holds.
        return pad.axes[binding.index] < -kGamepadDeadZone;
    case gamepadBinding::kAxisPositive:
        return pad.axes[binding.index] > kGamepadDeadZone;
    case gamepadBinding::kButton:
        // The index serves as a bit number, so index 3 tests mask 8.
        return (pad.buttons & (1u << binding.index)) != 0;
    }
    return false;
}

} // namespace

void sendGamepadCommands(const gamepad_state& pad, commandObject& receiver)
{
    if (!pad.connected)
        return;
    // Rows are tested independently, so a stick pushed diagonally sends two commands in one call.
    for (const gamepadBinding& binding : kGamepadBindings) {
        if (holds(pad, binding))
            receiver.command(static_cast<unsigned char>(binding.command));
    }
}

uint32 gamepadActionsPressed(const gamepad_state& pad, const uint32 (&seen)[B_GAMEPAD_BUTTON_COUNT])
{
    uint32 actions = 0;
    for (const auto& entry : kActionButtons) {
        // Counts, unlike the held state, also show a press released between two looks. Several
        // presses since the last look still give one action, and testing for inequality keeps
        // working if a count wraps round to zero.
        if (pad.presses[entry.button] != seen[entry.button])
            actions |= entry.action;
    }
    return actions;
}

uint32 gamepadActionLatch::take(const gamepad_state& pad)
{
    uint32 actions = iBLooked ? gamepadActionsPressed(pad, iUPressesSeen) : 0;
    // Must follow the comparison above; copied earlier, the counts would always match and no
    // action would be reported.
    std::memcpy(iUPressesSeen, pad.presses, sizeof iUPressesSeen);
    iBLooked = true;
    return actions;
}

uint32 gamepadMapper::poll(commandObject& receiver)
{
    gamepad_state pad;
    // A failed read leaves the latch untouched, so its counts still date from the last good poll.
    if (get_gamepad_state(&pad) != B_OK)
        return 0;
    sendGamepadCommands(pad, receiver);
    return iGlActions.take(pad);
}
