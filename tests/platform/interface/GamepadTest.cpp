/*
 * Feeds buttons, axes and connection into the global gamepad state and checks the snapshots read
 * back from it. The state outlives a test: the fixture's disconnect lets go of buttons and axes
 * but keeps the press counts, so tests compare against a count they took themselves.
 */
#include "platform/interface/Gamepad.h"

#include <gtest/gtest.h>

namespace {

gamepad_state padNow()
{
    gamepad_state pad;
    EXPECT_EQ(get_gamepad_state(&pad), B_OK);
    return pad;
}

class GamepadTest : public ::testing::Test
{
protected:
    void SetUp() override { set_gamepad_connected(true); }
    void TearDown() override { set_gamepad_connected(false); }
};

TEST_F(GamepadTest, ButtonPressedHeldAndReleased_CountsOnePressAndShowsWhileHeld)
{
    const uint32 before = padNow().presses[B_GAMEPAD_A];

    set_gamepad_button(B_GAMEPAD_A, true);
    set_gamepad_button(B_GAMEPAD_A, true); // still held: no new press
    // The button's number is its bit position in buttons.
    EXPECT_NE(0u, padNow().buttons & (1u << B_GAMEPAD_A));
    set_gamepad_button(B_GAMEPAD_A, false);

    gamepad_state pad = padNow();
    EXPECT_EQ(0u, pad.buttons);
    EXPECT_EQ(before + 1, pad.presses[B_GAMEPAD_A]);
    // Counts survive a disconnect, so this zero also relies on no earlier test in the run having
    // pressed B.
    EXPECT_EQ(0u, pad.presses[B_GAMEPAD_B]);
}

TEST_F(GamepadTest, PadGoing_LeavesNothingHeldButKeepsThePressCounts)
{
    set_gamepad_axis(B_GAMEPAD_LEFT_X, -32768);
    set_gamepad_axis(B_GAMEPAD_RIGHT_TRIGGER, 32767);
    set_gamepad_button(B_GAMEPAD_START, true);
    // Taken after the press, so equality below shows that disconnecting neither clears the count
    // nor adds to it.
    const uint32 presses = padNow().presses[B_GAMEPAD_START];

    set_gamepad_connected(false);

    gamepad_state pad = padNow();
    EXPECT_FALSE(pad.connected);
    EXPECT_EQ(0, pad.axes[B_GAMEPAD_LEFT_X]);
    EXPECT_EQ(0, pad.axes[B_GAMEPAD_RIGHT_TRIGGER]);
    EXPECT_EQ(0u, pad.buttons);
    EXPECT_EQ(presses, pad.presses[B_GAMEPAD_START]);
}

TEST_F(GamepadTest, AxisOrButtonOutOfRange_IsIgnored)
{
    const gamepad_state before = padNow();

    // The COUNT values are one past the last valid axis and button.
    set_gamepad_axis(static_cast<gamepad_axis>(B_GAMEPAD_AXIS_COUNT), 100);
    set_gamepad_button(static_cast<gamepad_button>(B_GAMEPAD_BUTTON_COUNT), true);

    gamepad_state after = padNow();
    EXPECT_EQ(before.buttons, after.buttons);
    for (int axis = 0; axis < B_GAMEPAD_AXIS_COUNT; axis++)
        EXPECT_EQ(before.axes[axis], after.axes[axis]);
}

TEST(GamepadStateTest, NullState_IsRefused)
{
    EXPECT_EQ(B_BAD_VALUE, get_gamepad_state(nullptr));
}

} // namespace
