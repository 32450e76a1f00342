#pragma once

// A line of text that a widget window shows and the player neither edits nor selects.

#include "platform/support/Rect.h"

class BTextView;

// Fixed to its parent's top left corner; name may be null.
BTextView* makeShownText(BRect frame, const char* name, const char* text);
