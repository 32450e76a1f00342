#pragma once

// Inside the interface kit: the window of a BFilePanel. It shows the panel's model (one
// folder's entries) beside a column of places to go to, takes clicks and keys (arrows,
// Enter, Backspace, Escape, Ctrl with a place's number), and sends
// the panel's message to its target when the player confirms. Its state lives on its own
// thread; others reach it with the window locked.

#include "platform/app/Message.h"
#include "platform/app/Messenger.h"
#include "platform/interface/FilePanel.h"
#include "platform/interface/Window.h"
#include "platform/storage/FilePanelModel.h"

#include <string>
#include <vector>

class BButton;
class BListView;
class BTextControl;
class BTextView;
class BView;

class FilePanelWindow : public BWindow
{
public:
    FilePanelWindow(file_panel_mode mode, uint32 nodeFlavors, bool hideWhenDone);

    // Rereads the folder each time the window comes up, so the listing is current.
    void Show() override;
    // The close box hides the panel; it is ended only with its BFilePanel.
    bool QuitRequested() override;
    void DispatchMessage(BMessage* message, BHandler* handler) override;
    void MessageReceived(BMessage* message) override;

    // With the window locked:
    status_t setFolder(const std::string& path);
    entry_ref folderRef() const { return mModel.FolderRef(); }
    void setTarget(const BMessenger& target) { mTarget = target; }
    void setMessage(const BMessage& message) { mMessage = message; }
    void setSaveText(const char* text);
    // Adds a button for the folder at path below the others; at most kMaxPlaces.
    void addPlace(const char* label, const char* path);
    file_panel_mode mode() const { return mMode; }

private:
    void build();
    void showListing();
    void moveSelection(int32 delta);
    void selectionChanged();
    // Enter, a double click or the default button: into the selected folder, or the choice.
    void activate();
    void goUp();
    void goToPlace(int32 index);
    void choose(int32 index);
    void confirmSave();
    void cancel();
    void sendToTarget(BMessage* message);
    void done();
    // True when the key was the panel's own (or is dropped); false to pass it on.
    bool handleKey(const char* bytes);
    // Ctrl with a digit: the place of that number. True when the key was one.
    bool handlePlaceKey(BMessage* keyDown);

    file_panel_mode mMode;
    bool mHideWhenDone;
    FilePanelModel mModel;
    BMessenger mTarget;
    BMessage mMessage;
    BTextView* mFolderLabel = nullptr;
    BListView* mList = nullptr;
    BTextControl* mNameField = nullptr;
    BButton* mDefaultButton = nullptr;
    BView* mBackground = nullptr;
    std::vector<std::string> mPlaces;
};
