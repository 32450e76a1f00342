#pragma once

// The twenty command characters that keys send, in the order of the key configuration
// window's list. The names are those of the window's text controls, letter for letter.

#include "platform/support/SupportDefs.h"

struct commandEntry
{
    const char* name;
    char command;
    uint8 defaultKey; // platform key code
};

const int32 kCommandCount = 20;
extern const commandEntry kCommandTable[kCommandCount];
