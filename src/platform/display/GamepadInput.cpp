// The display server's gamepads: SDL's game controllers, opened as they are plugged in and
// closed as they go, the first one feeding the interface kit's gamepad state.

#include "platform/display/DisplayState.h"
#include "platform/interface/Gamepad.h"

#include <algorithm>
#include <cstdio>

namespace {

// The whole-state feed and the axis events both walk this table, so a new row reaches both; an
// axis without a row is dropped.
const struct
{
    SDL_GameControllerAxis sdl;
    gamepad_axis axis;
} kAxes[] = {
    {SDL_CONTROLLER_AXIS_LEFTX, B_GAMEPAD_LEFT_X},
    {SDL_CONTROLLER_AXIS_LEFTY, B_GAMEPAD_LEFT_Y},
    {SDL_CONTROLLER_AXIS_RIGHTX, B_GAMEPAD_RIGHT_X},
    {SDL_CONTROLLER_AXIS_RIGHTY, B_GAMEPAD_RIGHT_Y},
    {SDL_CONTROLLER_AXIS_TRIGGERLEFT, B_GAMEPAD_LEFT_TRIGGER},
    {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, B_GAMEPAD_RIGHT_TRIGGER},
};

// SDL has more buttons than these, such as the stick clicks, the guide button and the directional
// pad; with no row here, their events change nothing.
const struct
{
    SDL_GameControllerButton sdl;
    gamepad_button button;
} kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, B_GAMEPAD_A},
    {SDL_CONTROLLER_BUTTON_B, B_GAMEPAD_B},
    {SDL_CONTROLLER_BUTTON_X, B_GAMEPAD_X},
    {SDL_CONTROLLER_BUTTON_Y, B_GAMEPAD_Y},
    {SDL_CONTROLLER_BUTTON_BACK, B_GAMEPAD_BACK},
    {SDL_CONTROLLER_BUTTON_START, B_GAMEPAD_START},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, B_GAMEPAD_LEFT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, B_GAMEPAD_RIGHT_SHOULDER},
};

// Pads are matched by instance id, which stays the same while a pad is open. A device index is
// only a place in SDL's present list and shifts as devices come and go.
SDL_JoystickID instanceOf(SDL_GameController* pad)
{
    return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
}

} // namespace

void DisplayServer::State::startGamepads()
{
    // A machine without joystick support still plays with the keyboard.
    gamepadsUp = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!gamepadsUp)
        std::fprintf(stderr, "display server: no gamepads (%s)\n", SDL_GetError());
    // The pads plugged in already arrive as added devices with the first events.
}

// The pads are closed while their subsystem still runs, and the quit is made only to match an init
// that succeeded. A second call finds no pads and a false flag, so it merely reports the
// disconnection again.
void DisplayServer::State::stopGamepads()
{
    for (SDL_GameController* pad : gamepads)
        SDL_GameControllerClose(pad);
    gamepads.clear();
    set_gamepad_connected(false);
    if (gamepadsUp)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    gamepadsUp = false;
}

void DisplayServer::State::openGamepad(int deviceIndex)
{
    if (!SDL_IsGameController(deviceIndex))
        return;
    // Asked before opening, because SDL counts the opens of a controller: a second open of the
    // same pad would need a second close, and closeGamepad makes just one.
    SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // Pads present at start-up can be announced twice.
    for (SDL_GameController* pad : gamepads) {
        if (instanceOf(pad) == instance)
            return;
    }
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (pad == nullptr)
        return;
    gamepads.push_back(pad);
    // Only the first pad feeds the state, so a pad plugged in behind it leaves the state as it is.
    if (gamepads.size() == 1)
        feedWholeGamepadState();
}

void DisplayServer::State::closeGamepad(SDL_JoystickID instance)
{
    auto found = std::find_if(gamepads.begin(), gamepads.end(),
                              [&](SDL_GameController* pad) { return instanceOf(pad) == instance; });
    if (found == gamepads.end())
        return;
    // Taken before the erase, which moves the next pad to the front. With pads A and B open,
    // closing A hands the state over to B, while closing B changes nothing.
    bool wasFeeding = found == gamepads.begin();
    SDL_GameControllerClose(*found);
    gamepads.erase(found);
    if (wasFeeding)
        feedWholeGamepadState();
}

bool DisplayServer::State::feedsGamepadState(SDL_JoystickID instance) const
{
    return !gamepads.empty() && instanceOf(gamepads.front()) == instance;
}

void DisplayServer::State::feedWholeGamepadState()
{
    // Whatever the pad that feeds now holds, from rest; nothing when no pad is left.
    set_gamepad_connected(!gamepads.empty());
    if (gamepads.empty())
        return;
    SDL_GameController* pad = gamepads.front();
    // The present values are polled because a stick or button already held on this pad sends no
    // new event when the pad takes over.
    for (const auto& axis : kAxes)
        set_gamepad_axis(axis.axis, SDL_GameControllerGetAxis(pad, axis.sdl));
    for (const auto& button : kButtons)
        set_gamepad_button(button.button, SDL_GameControllerGetButton(pad, button.sdl) != 0);
}

void DisplayServer::State::handleGamepadAxis(const SDL_ControllerAxisEvent& event)
{
    if (!feedsGamepadState(event.which))
        return;
    for (const auto& axis : kAxes) {
        if (axis.sdl == event.axis)
            set_gamepad_axis(axis.axis, event.value);
    }
}

void DisplayServer::State::handleGamepadButton(const SDL_ControllerButtonEvent& event)
{
    if (!feedsGamepadState(event.which))
        return;
    for (const auto& button : kButtons) {
        if (button.sdl == event.button)
            set_gamepad_button(button.button, event.state == SDL_PRESSED);
    }
}
