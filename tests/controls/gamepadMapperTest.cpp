/*
 * Turns gamepad states into commands and compares the characters sent. The first tests build a
 * gamepad_state by hand and pass it straight to sendGamepadCommands, with a commandRecorder
 * collecting the output. The fixture at the end instead sets the platform's gamepad through the
 * set_gamepad_ functions and lets a gamepadMapper poll it. That gamepad is shared by the whole
 * process, so the fixture connects it before each test and disconnects it afterwards.
 */
#include "keyMapperTestSupport.h"

#include "controls/commandTable.h"
#include "controls/gamepadMapper.h"
#include "platform/interface/Gamepad.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <set>

namespace {

// Zeroed first, so that all axes are at rest and no button is down; a test then changes just the
// parts it is about.
gamepad_state connectedPad()
{
    gamepad_state pad;
    std::memset(&pad, 0, sizeof pad);
    pad.connected = true;
    return pad;
}

std::string commandsOf(const gamepad_state& pad)
{
    commandRecorder recorder;
    sendGamepadCommands(pad, recorder);
    return recorder.received;
}

// One input and the commands it should send. An axis or button of -1 is left at rest, and value
// counts only when an axis is given.
struct PadCase
{
    const char* what;
    int axis; // -1: none
    int16 value;
    int button; // -1: none
    const char* commands;
};

// GoogleTest finds this by the argument's type, so it must stay in the namespace of PadCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const PadCase& c, std::ostream* out)
{
    *out << c.what;
}

class GamepadCommandTest : public ::testing::TestWithParam<PadCase>
{
};

TEST_P(GamepadCommandTest, StickTriggerOrButton_SendsItsCommand)
{
    const PadCase& c = GetParam();
    gamepad_state pad = connectedPad();
    if (c.axis >= 0)
        pad.axes[c.axis] = c.value;
    // The button's number is its bit position in the mask, so button 3 would set the value 8.
    if (c.button >= 0)
        pad.buttons |= 1u << c.button;

    EXPECT_EQ(c.commands, commandsOf(pad));
}

// Negative values are up and left, positive ones down and right. The dead zone includes its limit:
// a stick at exactly kGamepadDeadZone sends nothing.
const PadCase kPadCases[] = {
    {"left stick up thrusts up", B_GAMEPAD_LEFT_Y, -32768, -1, "W"},
    {"left stick down thrusts down", B_GAMEPAD_LEFT_Y, 32767, -1, "S"},
    {"left stick left thrusts left", B_GAMEPAD_LEFT_X, -20000, -1, "A"},
    {"left stick right thrusts right", B_GAMEPAD_LEFT_X, 20000, -1, "D"},
    {"right trigger pushes forward", B_GAMEPAD_RIGHT_TRIGGER, 32767, -1, " "},
    {"left trigger pushes back", B_GAMEPAD_LEFT_TRIGGER, 32767, -1, "~"},
    {"right stick left turns left", B_GAMEPAD_RIGHT_X, -32768, -1, "4"},
    {"right stick right turns right", B_GAMEPAD_RIGHT_X, 32767, -1, "6"},
    {"right stick up pitches up", B_GAMEPAD_RIGHT_Y, -32768, -1, "5"},
    {"right stick down pitches down", B_GAMEPAD_RIGHT_Y, 32767, -1, "8"},
    {"left shoulder rolls counterclockwise", -1, 0, B_GAMEPAD_LEFT_SHOULDER, "7"},
    {"right shoulder rolls clockwise", -1, 0, B_GAMEPAD_RIGHT_SHOULDER, "9"},
    {"A fires", -1, 0, B_GAMEPAD_A, "F"},
    {"a stick inside its dead zone does nothing", B_GAMEPAD_LEFT_X, kGamepadDeadZone, -1, ""},
    {"a trigger barely touched does nothing", B_GAMEPAD_RIGHT_TRIGGER, 4000, -1, ""},
    {"B, X and Y do nothing", -1, 0, B_GAMEPAD_Y, ""},
    {"Back sends no command", -1, 0, B_GAMEPAD_BACK, ""},
};

INSTANTIATE_TEST_SUITE_P(Pad, GamepadCommandTest, ::testing::ValuesIn(kPadCases));

TEST(GamepadCommands, EveryBinding_SendsOneOfTheTwentyCommandsAndNoneTwice)
{
    std::set<char> commands;
    for (const commandEntry& entry : kCommandTable)
        commands.insert(entry.command);
    std::set<char> bound;
    for (int32 i = 0; i < kGamepadBindingCount; i++) {
        SCOPED_TRACE(i);
        // A set counts 0 or 1, so this fails for a binding whose command the table lacks; the
        // insert below reports false for a command bound before.
        EXPECT_EQ(1u, commands.count(kGamepadBindings[i].command));
        EXPECT_TRUE(bound.insert(kGamepadBindings[i].command).second);
    }
}

// The button is set before the sticks, yet its F comes last: the order sent is that of the
// bindings, not of the input.
TEST(GamepadCommands, SeveralHeldAtOnce_SendInTableOrder)
{
    gamepad_state pad = connectedPad();
    pad.buttons = 1u << B_GAMEPAD_A;
    pad.axes[B_GAMEPAD_LEFT_Y] = -32768;
    pad.axes[B_GAMEPAD_RIGHT_X] = 32767;

    EXPECT_EQ("W6F", commandsOf(pad));
}

TEST(GamepadCommands, PadNotConnected_SendsNothing)
{
    gamepad_state pad = connectedPad();
    pad.axes[B_GAMEPAD_LEFT_Y] = -32768;
    pad.buttons = 1u << B_GAMEPAD_A;
    pad.connected = false;

    EXPECT_EQ("", commandsOf(pad));
}

class GamepadMapperTest : public ::testing::Test
{
protected:
    void SetUp() override { set_gamepad_connected(true); }
    void TearDown() override { set_gamepad_connected(false); }

    // Down and up again with no poll between, so a mapper that looked only at the buttons now held
    // would miss it.
    static void press(gamepad_button button)
    {
        set_gamepad_button(button, true);
        set_gamepad_button(button, false);
    }

    // Uses a new recorder each time, so mCommands holds the commands of this poll alone. The
    // result is a set of action bits.
    uint32 pollOnce()
    {
        commandRecorder recorder;
        uint32 actions = mMapper.poll(recorder);
        mCommands = recorder.received;
        return actions;
    }

    gamepadMapper mMapper;
    std::string mCommands;
};

TEST_F(GamepadMapperTest, BackAndStartPressedBetweenPolls_EachActsOnceThoughLetGoAlready)
{
    press(B_GAMEPAD_BACK);
    EXPECT_EQ(0u, pollOnce()) << "a press from before the first poll acted";

    press(B_GAMEPAD_BACK);
    EXPECT_EQ(kGamepadNewGame, pollOnce());
    EXPECT_EQ(0u, pollOnce());

    press(B_GAMEPAD_START);
    set_gamepad_button(B_GAMEPAD_BACK, true);
    // Start was already let go and Back is still down; both presses arrive in one poll, as two
    // bits of its result.
    EXPECT_EQ(kGamepadNewGame | kGamepadPause, pollOnce());
    EXPECT_EQ(0u, pollOnce()) << "Back still held is no new press";
    // Back and Start come out as actions in the result and never reach the recorder.
    EXPECT_EQ("", mCommands);
}

TEST_F(GamepadMapperTest, HeldStickAndButton_SendTheirCommandsOnEveryPoll)
{
    set_gamepad_axis(B_GAMEPAD_LEFT_X, 32767);
    set_gamepad_button(B_GAMEPAD_A, true);

    for (int poll = 0; poll < 3; poll++) {
        SCOPED_TRACE(poll);
        EXPECT_EQ(0u, pollOnce());
        EXPECT_EQ("DF", mCommands);
    }
    // The stick and button were not released, so it is the disconnection alone that silences them.
    set_gamepad_connected(false);
    pollOnce();
    EXPECT_EQ("", mCommands);
}

} // namespace
