#pragma once

class BWindow;

// The key configuration window as it is stored: a plain window with its background view,
// the four boxes of command fields, the frame-rate field and the help text. The menu bar
// is not stored; the window's class makes it. The window is never shown; the caller quits
// it.
BWindow* buildKeyConfigWindow();
