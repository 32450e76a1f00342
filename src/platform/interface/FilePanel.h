#pragma once

// The panel in which the player picks a file to open, or names one to save: a window of
// its own, not modal, listing one folder at a time. When the player confirms, the panel
// sends its message to its target: in open mode B_REFS_RECEIVED with the chosen entries in
// "refs", in save mode B_SAVE_REQUESTED with "directory" (a ref to the folder) and "name"
// (the leaf name), each with the fields of the message it was given. Cancel, Escape and the
// close box hide it, as confirming does when it hides when done. It keeps the folder the
// player last used. The codes sent are always those two; the message given lends its
// fields ("openFor", "saveFor"...). One entry is chosen at a time.
//
// The panel's window runs on a thread of its own; the methods below may be called from any
// thread, and lock it briefly.

#include "platform/app/Messenger.h"
#include "platform/storage/StorageDefs.h"
#include "platform/support/EntryRef.h"

#include <memory>

class BEntry;
class BMessage;
class BRefFilter;
class BWindow;

enum file_panel_mode
{
    B_OPEN_PANEL,
    B_SAVE_PANEL
};

class BFilePanel
{
public:
    // target: where the message goes (the application when null). startDirectory: the
    // folder first shown (the working directory when null or not a folder). nodeFlavors: what may
    // be chosen (B_FILE_NODE by default). message: copied; its fields travel with every message
    // sent (B_REFS_RECEIVED or B_SAVE_REQUESTED by default). The filter, when given, is not owned.
    explicit BFilePanel(file_panel_mode mode = B_OPEN_PANEL, BMessenger* target = nullptr,
                        const entry_ref* startDirectory = nullptr, uint32 nodeFlavors = 0,
                        bool allowMultipleSelection = true, BMessage* message = nullptr,
                        BRefFilter* filter = nullptr, bool modal = false, bool hideWhenDone = true);
    virtual ~BFilePanel();
    BFilePanel(const BFilePanel&) = delete;
    BFilePanel& operator=(const BFilePanel&) = delete;

    void Show();
    void Hide();
    bool IsShowing() const;
    // The panel's own window, for IsHidden(), Activate() and Show().
    BWindow* Window() const;

    void SetTarget(BMessenger target);
    void SetMessage(BMessage* message);
    void SetPanelDirectory(const char* directory);
    void SetPanelDirectory(const entry_ref* directory);
    void GetPanelDirectory(entry_ref* directory) const;
    // The name first offered in save mode.
    void SetSaveText(const char* text);
    // Adds a folder the player can go to at once, whatever folder is shown: a button with
    // label beside the listing, and Ctrl with its number (1 for the first place added).
    void AddPlace(const char* label, const char* path);
    file_panel_mode PanelMode() const;

    struct State;

private:
    std::unique_ptr<State> mState;
};
