/*
 * Ties each command character to the name, default key code, group and label that go with it. The
 * command characters are all different, as are the default key codes, so a lookup by either finds
 * at most one row.
 */
#include "controls/commandTable.h"

// The array takes its size from kCommandCount, not from the rows: a row too many does not compile,
// but a missing one leaves a last entry of null pointers and zeros.
const commandEntry kCommandTable[kCommandCount] = {
    {"TcMoveUp", 'W', 0x28, "Movement", "Up"},
    {"TcMoveForward", ' ', 0x5e, "Movement", "Forward"},
    {"TcMoveLeft", 'A', 0x3c, "Movement", "Left"},
    {"TcMoveDown", 'S', 0x3d, "Movement", "Down"},
    {"TcMoveRight", 'D', 0x3e, "Movement", "Right"},
    {"TcMoveBack", '~', 0x4b, "Movement", "Back"},
    {"TcRotateLeft", '4', 0x48, "Pivoting", "Left"},
    {"TcRotateRight", '6', 0x4a, "Pivoting", "Right"},
    {"TcRotateUp", '5', 0x49, "Pivoting", "Up"},
    {"TcRotateDown", '8', 0x38, "Pivoting", "Down"},
    {"TcRotateCounterClockwise", '7', 0x37, "Pivoting", "CounterClockwise"},
    {"TcRotateClockwise", '9', 0x39, "Pivoting", "Clockwise"},
    {"TcFire", 'F', 0x62, "Shooting", "Fire"},
    {"TcWindowCounterClockWise", 'U', 0x2d, "Window Point of View", "CounterClockWise"},
    {"TcWindowClockWise", 'O', 0x2f, "Window Point of View", "ClockWise"},
    {"TcWindowUp", 'K', 0x43, "Window Point of View", "Up"},
    {"TcWindowDown", 'I', 0x2e, "Window Point of View", "Down"},
    {"TcWindowLeft", 'J', 0x42, "Window Point of View", "Left"},
    {"TcWindowRight", 'L', 0x44, "Window Point of View", "Right"},
    {"TcFrameRate", 'R', 0x2a, "", "Show/Hide FrameRate"},
};
