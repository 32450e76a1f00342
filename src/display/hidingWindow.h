#pragma once

// A widget window of the game that stays until the program ends once made: closing it (its
// close box, Escape, Ctrl+W) only hides it, and the application brings it back.

#include "platform/interface/Window.h"

class hidingWindow : public BWindow
{
public:
    using BWindow::BWindow;

    // Escape and Ctrl+W close the window, as its close box does.
    void DispatchMessage(BMessage* message, BHandler* handler) override;
    // Hides the window and refuses.
    bool QuitRequested() override;
};
