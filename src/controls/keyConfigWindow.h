#pragma once

// The key configuration window: one text field per command showing the name of the key
// that sends it. Its layout comes from the program's resources (see Rehydrate); the window
// adds the File menu and edits a working copy of a key map of its own. It is made once,
// hidden, and never closes while the program runs: closing it hides it.

#include "platform/app/MessageFilter.h"
#include "platform/interface/Window.h"
#include "platform/kernel/OS.h"

#include <string>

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

    // 'kymp' takes a new map to edit; 'opkc' goes to the application.
    void MessageReceived(BMessage* message) override;
    // Hides the window; always false, the window stays.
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

    bigtime_t iTtLastPoll = 0;
    keyMapper* iKmWorkingCopy = nullptr;
    bool iBModified = false;
    tcItem iTcItems[kItemCount];
    int32 iITcCount = kItemCount;
};
