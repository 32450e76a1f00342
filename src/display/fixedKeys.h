#pragma once

// The keys every game window knows besides the key map's commands, as one table: the help
// overlay lists it and the view looks a key-down's key code up in it. A fixed key acts only
// while the live key map gives its key to no command, so the player's own map always wins.
// A new fixed key is one more row here and a handler on the view.

#include "platform/support/SupportDefs.h"

class keyMapper;
class zuffView;

struct fixedKey
{
    uint8 keyCode; // platform key code
    const char* keyName;
    const char* action; // as the help overlay says it
    bool onlyWithHelp;  // acts only while the help overlay is shown
    void (zuffView::*handler)();
};

extern const fixedKey kFixedKeys[];
extern const int32 kFixedKeyCount;

// The row of a key code, or null.
const fixedKey* findFixedKey(int32 keyCode);
// The command the key map gives the fixed key's key, 0 when none does (or there is no map).
char commandOfFixedKey(const fixedKey& key, keyMapper* keys);
