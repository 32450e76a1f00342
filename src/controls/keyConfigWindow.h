#pragma once

// The key configuration window: one text field per command showing the name of the key
// that sends it. Its layout comes from the program's resources (see Rehydrate); the window
// adds the File menu and edits a working copy of a key map of its own. It is made once,
// hidden, and never closes while the program runs: closing it hides it.
//
// While it is active it polls the held keys about 30 times a second: the lowest held key
// (never Num Lock) goes to the command whose field has the focus, and away from the command
// that had it. Typing never edits a field. The File menu's shortcuts are Ctrl with the
// item's letter; a Ctrl key takes part in no capture while another key is held with it, so
// a shortcut never lands in the focused field (a Ctrl key pressed and released alone is
// captured when it is released). The Alt keys are keys like any other here.

#include "platform/app/MessageFilter.h"
#include "platform/interface/Window.h"
#include "platform/kernel/OS.h"

#include <string>

class BMenuItem;
class keyMapper;

// One command field: the control's name and the command character it edits.
struct tcItem
{
    std::string iCName;
    char iCCommand = 0;
};

// A key-down filter hook that skips every key down, so typing never edits a field.
filter_result SkipMessage(BMessage* message, BHandler** target, BMessageFilter* filter);

class keyConfigWindow : public BWindow
{
public:
    static const int32 kItemCount = 20;

    // The stored window with its views, the File menu bar, the twenty command records and
    // their key filters; the working copy is a copy of the archive's pointer "keyMapper",
    // or the default keys without one.
    explicit keyConfigWindow(BMessage* archive);
    ~keyConfigWindow() override;

    // 'kymp' takes a new map to edit; 'opkc' goes to the application; 'svkc' and 'svka'
    // hand the working copy to the application in "keyMapper" (the window goes on with a
    // private copy of it at once, so the map handed over is never changed); 'poll' is one
    // step of the key capture.
    void MessageReceived(BMessage* message) override;
    // Notes every key down typed with Ctrl, a shortcut whose keys the capture must leave
    // alone.
    void DispatchMessage(BMessage* message, BHandler* handler) override;
    // Activation starts the key capture; it stops by itself once the window is inactive.
    void WindowActivated(bool active) override;
    // Hides the window, first asking "Save changes?" when the working copy has unsaved
    // changes (Cancel keeps it up); always false, the window stays.
    bool QuitRequested() override;

    void addStci(const char* name, const char& command, const int& index);
    // Adds the key-down filter to the "_input_" view of the control name, if both exist.
    void setTcFilter(const char* name);
    // Every field that exists shows the name of its command's key in map, or nothing.
    void setTcValues(keyMapper& map);
    // "keyMapper" (pointer): a copy becomes the working copy; "keyConfigFile" (string), when
    // present, names the document in the title.
    void newKeyMapper(BMessage* message);

    // The map being edited; owned by the window.
    keyMapper* workingCopy() const { return iKmWorkingCopy; }
    bool isModified() const { return iBModified; }

private:
    void buildMenuBar();

    // One step of the key capture, then the next step asked for while the window is active.
    void pollStep();
    // Sleeps for duration with the window unlocked, then locks it again as the loop held
    // it. False when the window began to quit meanwhile: the caller returns at once.
    bool waitUnlocked(bigtime_t duration);
    // The key to capture now, or 0; keeps track of the Ctrl keys.
    char keyToCapture();
    void capture(char key);
    // Posts the message with the working copy to the application, which owns that map
    // from then on; the window edits a copy of it. False when it could not be posted.
    bool handOver(BMessage* message);
    void hideWindow();

    bigtime_t iTtLastPoll = 0;
    keyMapper* iKmWorkingCopy = nullptr;
    bool iBModified = false;
    tcItem iTcItems[kItemCount];
    int32 iITcCount = kItemCount;
    bool iBPolling = false;  // a 'poll' is on its way or being handled
    char iCControlAlone = 0; // the Ctrl key held with no other key, to capture on release
    bool iBInChord = false;  // keys were held with a Ctrl key: no capture until all are up
    // The key the last look found, captured at the next look unless a key typed with Ctrl
    // arrives first.
    char iCPendingKey = 0;
};
