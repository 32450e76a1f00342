#pragma once

// The control panel: the small window that is always there, with buttons for a new game,
// new game windows, window layouts, the key configuration window, an About box and Quit,
// the score, the shield bar and, below them, the high-score table, the options and the
// Play Together window. Its layout
// comes from the program's resources (see Rehydrate); this class adds only the handling of its
// messages, on the panel's thread.

#include "platform/interface/Window.h"

class zuffControlWindow : public BWindow
{
public:
    // The stored window with all its views, nothing else.
    explicit zuffControlWindow(BMessage* archive);

    // The panel's buttons and the application's score and shield reports; see the cases.
    void MessageReceived(BMessage* message) override;
    // Closing the panel ends the program: asks the application to quit, and agrees.
    bool QuitRequested() override;

    // "score" (float) shown in "TvScore" as "Score :" and the whole number.
    void score(BMessage* message);
    // "shields" (float, the fraction of full shields) sets the bar "BsbShieldStatus" to that
    // share of its maximum.
    void shields(BMessage* message);

private:
    // Runs the About box modally on the panel's thread; the panel's messages wait.
    void about();
};
