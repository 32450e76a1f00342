#pragma once

// One item of a menu: a label, a message sent to the target (the menu's window unless set)
// when chosen, and an optional shortcut typed with Ctrl. An item may instead open a
// submenu, which it then owns.

#include "platform/app/Archivable.h"
#include "platform/app/Invoker.h"
#include "platform/support/SupportDefs.h"

#include <string>

class BHandler;
class BMenu;
class BMessage;

class BMenuItem : public BArchivable, public BInvoker
{
public:
    // Takes ownership of message (which may be null).
    BMenuItem(const char* label, BMessage* message, char shortcut = 0, uint32 modifiers = 0);
    // An item that opens menu, labelled with the menu's name.
    explicit BMenuItem(BMenu* menu, BMessage* message = nullptr);
    explicit BMenuItem(BMessage* archive);
    ~BMenuItem() override;

    static BArchivable* Instantiate(BMessage* archive);
    // "class", "_label", "_msg", "_shortcut", "_mods", "_disable", "_marked" and
    // "_submenu" (the submenu's archive) as they apply.
    status_t Archive(BMessage* into, bool deep = true) const override;

    void SetLabel(const char* label);
    const char* Label() const { return mLabel.c_str(); }
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return mEnabled; }
    void SetMarked(bool marked);
    bool IsMarked() const { return mMarked; }
    void SetShortcut(char shortcut, uint32 modifiers);
    char Shortcut(uint32* modifiers = nullptr) const;
    BMenu* Submenu() const { return mSubmenu; }
    BMenu* Menu() const { return mMenu; }

    // Posts a copy of the item's message with "when", "source" and "index" added.
    virtual status_t Invoke(BMessage* message = nullptr);

private:
    friend class BMenu;

    std::string mLabel;
    char mShortcut = 0;
    uint32 mModifiers = 0;
    bool mEnabled = true;
    bool mMarked = false;
    BMenu* mSubmenu = nullptr;
    BMenu* mMenu = nullptr;
};

// A line between the items of a menu.
class BSeparatorItem : public BMenuItem
{
public:
    BSeparatorItem();
    explicit BSeparatorItem(BMessage* archive);
    static BArchivable* Instantiate(BMessage* archive);
};
