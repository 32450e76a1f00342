#pragma once

// The keys that close a widget window of the game that has no menu to carry them: Escape,
// and Ctrl+W as the key configuration window's File > Close has it.

class BMessage;

// Whether the key-down message is Escape alone or Ctrl+W.
bool isCloseKey(const BMessage& keyDown);
