#include "platform/interface/Gamepad.h"

#include <cstring>
#include <mutex>

namespace {

class GamepadState
{
public:
    GamepadState() { std::memset(&pad, 0, sizeof pad); }

    // Fed by the display server's thread and read by the simulation driver's, so
    // everything goes through one small lock.
    std::mutex mutex;
    gamepad_state pad;
};

GamepadState& state()
{
    static GamepadState* sState = new GamepadState;
    return *sState;
}

void putAtRest(gamepad_state& pad)
{
    std::memset(pad.axes, 0, sizeof pad.axes);
    pad.buttons = 0;
}

} // namespace

status_t get_gamepad_state(gamepad_state* pad)
{
    if (pad == nullptr)
        return B_BAD_VALUE;
    GamepadState& gamepad = state();
    std::lock_guard<std::mutex> guard(gamepad.mutex);
    *pad = gamepad.pad;
    return B_OK;
}

void set_gamepad_connected(bool connected)
{
    GamepadState& gamepad = state();
    std::lock_guard<std::mutex> guard(gamepad.mutex);
    gamepad.pad.connected = connected;
    // A pad that goes leaves nothing held; one that comes reports its own state next.
    putAtRest(gamepad.pad);
}

void set_gamepad_axis(gamepad_axis axis, int16 value)
{
    if (axis < 0 || axis >= B_GAMEPAD_AXIS_COUNT)
        return;
    GamepadState& gamepad = state();
    std::lock_guard<std::mutex> guard(gamepad.mutex);
    gamepad.pad.axes[axis] = value;
}

void set_gamepad_button(gamepad_button button, bool held)
{
    if (button < 0 || button >= B_GAMEPAD_BUTTON_COUNT)
        return;
    uint32 bit = 1u << button;
    GamepadState& gamepad = state();
    std::lock_guard<std::mutex> guard(gamepad.mutex);
    bool wasHeld = (gamepad.pad.buttons & bit) != 0;
    if (held && !wasHeld)
        gamepad.pad.presses[button]++;
    if (held)
        gamepad.pad.buttons |= bit;
    else
        gamepad.pad.buttons &= ~bit;
}
