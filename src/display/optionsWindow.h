#pragma once

// The options window: the sound effects' volume and mute, smooth motion, the heads-up
// display in new windows, pausing when the keyboard leaves, starting in full screen, and the
// interface size. Each change goes to the application at once, as 'opch' with the field
// that changed (protocol/OptionFields.h); the volume's goes while its slider moves too,
// marked "moving" until it is let go. Closing it (its close box, Escape, Ctrl+W) only hides
// it. Its views are built in code; it runs on its own thread.
//
// Its views: the slider "SlEffectsVolume" (0 to 100) and the check box "CbMute" in the box
// "Sound"; the check boxes "CbSmoothMotion", "CbHudInNewWindows", "CbPauseWhenInactive" and
// "CbStartFullScreen" in the box "Game windows"; the slider "SlInterfaceSize", whose values 0
// to 4 stand for the sizes of kInterfaceSizes.

#include "display/hidingWindow.h"

class optionsWindow : public hidingWindow
{
public:
    // The window, hidden, its controls set from the option fields of values.
    explicit optionsWindow(const BMessage& values);

    // The controls' changes, passed on to the application.
    void MessageReceived(BMessage* message) override;

private:
    void showValues(const BMessage& values);
};
