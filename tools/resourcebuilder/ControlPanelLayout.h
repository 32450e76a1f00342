#pragma once

class BWindow;

// The control panel as it is stored: a plain window with its background view, buttons, box,
// score text, shield bar, and the High Scores, Options and Play Together buttons. The window is
// never shown; the caller quits it.
BWindow* buildControlPanel();
