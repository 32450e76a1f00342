#include "controls/commandTable.h"

const commandEntry kCommandTable[kCommandCount] = {
    {"TcMoveUp", 'W', 0x28},
    {"TcMoveForward", ' ', 0x5e},
    {"TcMoveLeft", 'A', 0x3c},
    {"TcMoveDown", 'S', 0x3d},
    {"TcMoveRight", 'D', 0x3e},
    {"TcMoveBack", '~', 0x4b},
    {"TcRotateLeft", '4', 0x48},
    {"TcRotateRight", '6', 0x4a},
    {"TcRotateUp", '5', 0x49},
    {"TcRotateDown", '8', 0x38},
    {"TcRotateCounterClockwise", '7', 0x37},
    {"TcRotateClockwise", '9', 0x39},
    {"TcFire", 'F', 0x62},
    {"TcWindowCounterClockWise", 'U', 0x2d},
    {"TcWindowClockWise", 'O', 0x2f},
    {"TcWindowUp", 'K', 0x43},
    {"TcWindowDown", 'I', 0x2e},
    {"TcWindowLeft", 'J', 0x42},
    {"TcWindowRight", 'L', 0x44},
    {"TcFrameRate", 'R', 0x2a},
};
