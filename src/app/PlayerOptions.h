#pragma once

// The player's options as the application keeps them: read once at start from the options
// file, changed by the options window, written back whole after each change, and put into
// effect in the running game at once. Runs on the application's loop.

#include "app/OptionsFile.h"
#include "platform/support/SupportDefs.h"

#include <string>

class BMessage;
class BPath;
class optionsWindow;
class zuffApp;

class PlayerOptions
{
public:
    // The defaults, for the application that they act on; nothing is read yet.
    explicit PlayerOptions(zuffApp& app);
    ~PlayerOptions();
    PlayerOptions(const PlayerOptions&) = delete;
    PlayerOptions& operator=(const PlayerOptions&) = delete;

    // Start-up, before the first windows are shown: reads the options file and sets the
    // interface size. No file gives the defaults; one that cannot be read or is damaged
    // gives them too, with one line on standard error, and stays as it is until the player
    // changes an option.
    void load();
    // Start-up, once the game windows, the driver and the sound player are there: smooth
    // mode (on anyway with --smooth), pausing when the keyboard leaves, the effects' volume,
    // and full screen for the game windows opened at start.
    void started();

    const optionValues& values() const { return mValues; }

    // 'opch' from the options window: takes the valid fields over the values, writes the
    // file once no field is still moving, and puts what changed into effect.
    void change(const BMessage& fields);

    // 'opsh': brings up the options window (made on first use).
    void showWindow();
    // Shutdown: ends the options window; false while it cannot be locked within patience
    // (it may be waiting for room in the application's queue).
    bool endWindow(bigtime_t patience);

    // The options file: "options" in the folder "quellorbs" of the settings folder, which
    // writing makes when missing. False when there is no settings folder.
    static bool filePath(BPath& path);

private:
    // The one place where a change of options acts on the running game: every open window
    // follows at once (the interface size too), except for what only new windows and the
    // next start take (the heads-up display, full screen).
    void takeEffect(const optionValues& before);
    void readFile();
    void postEffectsGain();
    void write();

    zuffApp& mApp;
    optionValues mValues;
    // Changed values that are not in the file yet: a slider is still moving.
    bool mUnwritten = false;
    optionsWindow* mWindow = nullptr;
};
