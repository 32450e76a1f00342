#pragma once

// The message codes that the kits themselves send and answer. Their values are this
// platform layer's own; stored documents never hold them.

#include "platform/support/SupportDefs.h"

constexpr uint32 B_QUIT_REQUESTED = '_qrq';
constexpr uint32 B_REFS_RECEIVED = '_rrc';
constexpr uint32 B_SAVE_REQUESTED = '_sav';
constexpr uint32 B_KEY_DOWN = '_kyd';
constexpr uint32 B_WINDOW_MOVE_TO = '_wmt'; // "data": point, the new top-left corner
// To the application: the keyboard came to one of its windows, or left them all.
constexpr uint32 B_APP_ACTIVATED = '_aac'; // "active": bool
