#pragma once

// Inside the interface kit: the window of a BFilePanel. It shows the panel's model (one
// folder's entries), takes clicks and keys (arrows, Enter, Backspace, Escape), and sends
// the panel's message to its target when the player confirms. Its state lives on its own
// thread; others reach it with the window locked.

#include "platform/app/Message.h"
#include "platform/app/Messenger.h"
#include "platform/interface/FilePanel.h"
#include "platform/interface/Window.h"
#include "platform/storage/FilePanelModel.h"

#include <string>

class BButton;
class BListView;
class BTextControl;
class BTextView;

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
    file_panel_mode mode() const { return mMode; }

private:
    void build();
    void showListing();
    void moveSelection(int32 delta);
    void selectionChanged();
    // Enter, a double click or the default button: into the selected folder, or the choice.
    void activate();
    void goUp();
    void choose(int32 index);
    void confirmSave();
    void cancel();
    void sendToTarget(BMessage* message);
    void done();
    // True when the key was the panel's own (or is dropped); false to pass it on.
    bool handleKey(const char* bytes);

    file_panel_mode mMode;
    bool mHideWhenDone;
    FilePanelModel mModel;
    BMessenger mTarget;
    BMessage mMessage;
    BTextView* mFolderLabel = nullptr;
    BListView* mList = nullptr;
    BTextControl* mNameField = nullptr;
    BButton* mDefaultButton = nullptr;
};
