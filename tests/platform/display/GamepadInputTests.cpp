// Gamepads plugged in and out while the display server runs, as SDL's virtual joysticks: no
// hardware needed. SDL is called on the display thread only, as everywhere.
#include "Eventually.h"

#include "platform/display/DisplayServer.h"
#include "platform/interface/Gamepad.h"

#include <SDL.h>

#include <gtest/gtest.h>

namespace {

// The cast is unchecked: it holds only while the link in use is a DisplayServer.
DisplayServer& server()
{
    return static_cast<DisplayServer&>(display_link());
}

// Returns a snapshot. Conditions that must hold together are tested on one snapshot, not on
// several calls.
gamepad_state padNow()
{
    gamepad_state pad;
    get_gamepad_state(&pad);
    return pad;
}

// A button's value is its bit number: button 3 is tested with 1 << 3 = 8.
bool held(const gamepad_state& pad, gamepad_button button)
{
    return (pad.buttons & (1u << button)) != 0;
}

// A virtual pad with the sticks, triggers and buttons of a game controller, plugged in when
// made and pulled out when unplugged or destroyed.
class VirtualPad
{
public:
    // Counts on call having run the lambda by the time it returns, as plugged() reads the result
    // straight after. If attaching or opening fails, the joystick stays null and plugged() is
    // false.
    VirtualPad()
    {
        server().call([&] {
            int device =
                SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
            if (device >= 0)
                mJoystick = SDL_JoystickOpen(device);
        });
    }
    ~VirtualPad() { unplug(); }
    // A copy would close the same joystick a second time.
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool plugged() const { return mJoystick != nullptr; }

    void setAxis(SDL_GameControllerAxis axis, Sint16 value)
    {
        server().call([&] { SDL_JoystickSetVirtualAxis(mJoystick, axis, value); });
    }
    void setButton(SDL_GameControllerButton button, bool down)
    {
        server().call([&] { SDL_JoystickSetVirtualButton(mJoystick, button, down ? 1 : 0); });
    }

    // Can be called repeatedly: the pointer is cleared at the end, so the destructor does nothing
    // after an explicit call.
    void unplug()
    {
        if (mJoystick == nullptr)
            return;
        server().call([&] {
            // Read before closing, while the handle is still valid. Detaching takes a device
            // index, which can shift as pads come and go, so the index is looked up again by this
            // lasting id.
            SDL_JoystickID instance = SDL_JoystickInstanceID(mJoystick);
            SDL_JoystickClose(mJoystick);
            for (int device = 0; device < SDL_NumJoysticks(); device++) {
                if (SDL_JoystickGetDeviceInstanceID(device) == instance)
                    SDL_JoystickDetachVirtual(device);
            }
        });
        mJoystick = nullptr;
    }

private:
    SDL_Joystick* mJoystick = nullptr;
};

class GamepadInputTest : public ::testing::Test
{
protected:
    // The state describes one pad at a time, so a pad already connected would be read in place of
    // the virtual one.
    void SetUp() override
    {
        ASSERT_TRUE(server().available());
        ASSERT_FALSE(padNow().connected) << "a pad left over from elsewhere";
    }
};

TEST_F(GamepadInputTest, PadPluggedInWhilePlaying_StickAndButtonsReachTheGamepadState)
{
    VirtualPad pad;
    ASSERT_TRUE(pad.plugged()) << SDL_GetError();
    ASSERT_TRUE(eventually([] { return padNow().connected; }));
    // The count may hold presses from earlier tests, so the check below compares with this value
    // and not with zero.
    const uint32 pressesBefore = padNow().presses[B_GAMEPAD_A];

    pad.setAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    pad.setAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    pad.setButton(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(eventually([] {
        gamepad_state now = padNow();
        return now.axes[B_GAMEPAD_LEFT_Y] == -32768 && now.axes[B_GAMEPAD_RIGHT_TRIGGER] == 32767 &&
               held(now, B_GAMEPAD_A);
    }));
    // Exactly one more: a button that stays down counts as a single press.
    EXPECT_EQ(pressesBefore + 1, padNow().presses[B_GAMEPAD_A]);

    pad.setButton(SDL_CONTROLLER_BUTTON_A, false);
    pad.setButton(SDL_CONTROLLER_BUTTON_BACK, true);
    EXPECT_TRUE(eventually([] {
        gamepad_state now = padNow();
        return !held(now, B_GAMEPAD_A) && held(now, B_GAMEPAD_BACK);
    }));
}

TEST_F(GamepadInputTest, PadPulledOutWhileHeld_LeavesNothingHeld)
{
    VirtualPad pad;
    ASSERT_TRUE(pad.plugged()) << SDL_GetError();
    pad.setAxis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    pad.setButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    ASSERT_TRUE(eventually([] {
        gamepad_state now = padNow();
        return now.axes[B_GAMEPAD_RIGHT_X] == 32767 && held(now, B_GAMEPAD_LEFT_SHOULDER);
    }));

    // Pulled out with the stick and button still held, so no release comes from the pad; the state
    // must be cleared by the unplugging itself.
    pad.unplug();

    EXPECT_TRUE(eventually([] {
        gamepad_state now = padNow();
        return !now.connected && now.axes[B_GAMEPAD_RIGHT_X] == 0 && now.buttons == 0;
    }));
}

TEST_F(GamepadInputTest, TwoPads_SecondIsReadOnlyOnceTheFirstGoes)
{
    VirtualPad first;
    // Waiting here settles which pad is first before the second is plugged in.
    ASSERT_TRUE(eventually([] { return padNow().connected; }));
    VirtualPad second;
    ASSERT_TRUE(first.plugged() && second.plugged()) << SDL_GetError();
    first.setAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    ASSERT_TRUE(eventually([] { return padNow().axes[B_GAMEPAD_LEFT_X] == 32767; }));

    // The opposite end of the axis, so that the value read tells which pad it came from.
    second.setAxis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    // The first pad's button comes after the second's stick: once it shows, the stick
    // has been seen and passed over.
    first.setButton(SDL_CONTROLLER_BUTTON_A, true);
    ASSERT_TRUE(eventually([] { return held(padNow(), B_GAMEPAD_A); }));
    EXPECT_EQ(32767, padNow().axes[B_GAMEPAD_LEFT_X]);

    first.unplug();

    // The second pad's stick, held all along, is read as it takes over.
    EXPECT_TRUE(eventually([] {
        gamepad_state now = padNow();
        return now.connected && now.axes[B_GAMEPAD_LEFT_X] == -32768 && now.buttons == 0;
    }));
}

} // namespace
