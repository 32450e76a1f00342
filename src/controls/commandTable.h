#pragma once

// The twenty command characters that keys send, in the order of the key configuration
// window's list. The names are those of the window's text controls, letter for letter; the
// group and label are what that window shows the player: the box a control lies in (empty
// for the one outside any box) and the control's own label.

#include "platform/support/SupportDefs.h"

struct commandEntry
{
    const char* name;
    char command;
    uint8 defaultKey; // platform key code
    const char* group;
    const char* label;
};

const int32 kCommandCount = 20;
extern const commandEntry kCommandTable[kCommandCount];
