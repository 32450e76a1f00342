#pragma once

// The display server's notices to a window's looper. They travel through the window's queue
// like any message, so they are handled on the window's thread with the window locked.

#include "platform/support/SupportDefs.h"

constexpr uint32 kMsgWindowActivated = '_act'; // "active": bool
constexpr uint32 kMsgWindowMoved = '_wmv';     // "where": point, the new top-left corner
constexpr uint32 kMsgWindowResized = '_wrs';   // "width", "height": float, as Bounds gives
constexpr uint32 kMsgFocusView = '_fcs';       // "view": pointer, a view clicked on
constexpr uint32 kMsgInvokeControl = '_ivk';   // "control": pointer, a control clicked on
constexpr uint32 kMsgInvokeMenuItem = '_imi';  // "item": pointer, a menu item chosen
constexpr uint32 kMsgWindowShown = '_shw';     // the window's first Show()
