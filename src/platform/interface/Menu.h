#pragma once

// A list of menu items, in a column (a menu that opens) or a row (a menu bar). The menu owns
// its items.

#include "platform/interface/View.h"

#include <vector>

class BMenuItem;

enum menu_layout
{
    B_ITEMS_IN_ROW = 0,
    B_ITEMS_IN_COLUMN = 1,
    B_ITEMS_IN_MATRIX = 2,
};

class BMenu : public BView
{
public:
    explicit BMenu(const char* name, menu_layout layout = B_ITEMS_IN_COLUMN);
    explicit BMenu(BMessage* archive);
    ~BMenu() override;

    static BArchivable* Instantiate(BMessage* archive);
    // The view's fields, then "_layout" and each item's archive in "_items".
    status_t Archive(BMessage* into, bool deep = true) const override;

    bool AddItem(BMenuItem* item);
    bool AddItem(BMenuItem* item, int32 index);
    // Adds an item that opens menu.
    bool AddItem(BMenu* menu);
    bool AddSeparatorItem();
    // Gives the item back to the caller.
    bool RemoveItem(BMenuItem* item);
    BMenuItem* RemoveItem(int32 index);
    int32 CountItems() const;
    BMenuItem* ItemAt(int32 index) const;
    int32 IndexOf(const BMenuItem* item) const;
    BMenuItem* FindItem(const char* label) const;
    BMenuItem* FindItem(uint32 command) const;
    menu_layout Layout() const { return mLayout; }
    // The item (or the item that opens this menu) this menu hangs from, or null.
    BMenuItem* Superitem() const { return mSuperitem; }
    BMenu* Supermenu() const;
    // The window of the menu bar this menu belongs to.
    BWindow* menuWindow() const;

    // Whether item is in this menu or its submenus.
    bool containsItem(const BMenuItem* item) const;
    // The enabled item of that shortcut here or in the submenus, or null.
    BMenuItem* findShortcut(char key, uint32 modifiers) const;

protected:
    void paintItems(WidgetPainter& painter);

private:
    friend class BMenuItem;

    menu_layout mLayout;
    std::vector<BMenuItem*> mItems;
    BMenuItem* mSuperitem = nullptr;
};
