/*
 * Keeps an ordered tree of menu items: a menu owns its items, an item may own a submenu, and mMenu
 * and mSuperitem link back upwards. Searches go down the tree depth first in item order, while
 * menuWindow() climbs it to find the window. Methods that edit or read the item list take
 * widget_lock() for each step; paintItems() takes no lock and walks the list directly, handing a
 * chosen item to the painter instead of invoking it.
 */
#include "platform/interface/Menu.h"

#include "platform/app/Message.h"
#include "platform/interface/InterfaceDefs.h"
#include "platform/interface/MenuItem.h"
#include "platform/interface/WidgetLock.h"
#include "platform/interface/WidgetPainter.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

static ArchivableRegistration sMenuRegistration("BMenu", BMenu::Instantiate);

BMenu::BMenu(const char* name, menu_layout layout)
    : BView(BRect(0, 0, 0, 0), name, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW), mLayout(layout)
{
}

BMenu::BMenu(BMessage* archive) : BView(archive), mLayout(B_ITEMS_IN_COLUMN)
{
    if (archive == nullptr)
        return;
    int32 layout = 0;
    // The number is checked before the cast, so an archive with a layout of 7, say, still gives a
    // column.
    if (archive->FindInt32("_layout", &layout) == B_OK && layout >= B_ITEMS_IN_ROW &&
        layout <= B_ITEMS_IN_MATRIX)
        mLayout = static_cast<menu_layout>(layout);
    BMessage itemArchive;
    for (int32 i = 0; archive->FindMessage("_items", i, &itemArchive) == B_OK; i++) {
        BArchivable* object = instantiate_object(&itemArchive);
        BMenuItem* item = dynamic_cast<BMenuItem*>(object);
        if (item != nullptr)
            AddItem(item);
        else
            delete object;
    }
}

BMenu::~BMenu()
{
    RemoveSelf();
    std::vector<BMenuItem*> items;
    {
        WidgetGuard guard(widget_lock());
        items.swap(mItems);
    }
    for (BMenuItem* item : items) {
        // Cleared so that the item's destructor does not call RemoveItem() on a menu that is going
        // away.
        item->mMenu = nullptr;
        delete item;
    }
}

BArchivable* BMenu::Instantiate(BMessage* archive)
{
    if (!validate_instantiation(archive, "BMenu"))
        return nullptr;
    return new BMenu(archive);
}

status_t BMenu::Archive(BMessage* into, bool deep) const
{
    status_t status = BView::Archive(into, deep);
    if (status != B_OK)
        return status;
    into->AddInt32("_layout", static_cast<int32>(mLayout));
    // A shallow archive stops at the layout. In a deep one, an item that fails to archive is left
    // out and the rest still go in.
    if (deep) {
        for (int32 i = 0; i < CountItems(); i++) {
            BMessage itemArchive;
            if (ItemAt(i)->Archive(&itemArchive, true) == B_OK)
                into->AddMessage("_items", &itemArchive);
        }
    }
    return B_OK;
}

bool BMenu::AddItem(BMenuItem* item)
{
    return AddItem(item, CountItems());
}

// Takes ownership only when it returns true. An item that already hangs in a menu is refused, so
// it cannot end up with two owners. index may equal the count: with three items, 3 appends and 4
// is refused.
bool BMenu::AddItem(BMenuItem* item, int32 index)
{
    if (item == nullptr || item->mMenu != nullptr)
        return false;
    {
        WidgetGuard guard(widget_lock());
        if (index < 0 || index > static_cast<int32>(mItems.size()))
            return false;
        mItems.insert(mItems.begin() + index, item);
        item->mMenu = this;
    }
    widgets_changed();
    return true;
}

bool BMenu::AddItem(BMenu* menu)
{
    if (menu == nullptr)
        return false;
    BMenuItem* item = new BMenuItem(menu);
    if (!AddItem(item)) {
        delete item;
        return false;
    }
    return true;
}

bool BMenu::AddSeparatorItem()
{
    return AddItem(new BSeparatorItem());
}

// Looks in this menu's own list only, not in submenus, and unlinks without deleting. The item's
// destructor calls it too, for an item deleted while still in a menu.
bool BMenu::RemoveItem(BMenuItem* item)
{
    {
        WidgetGuard guard(widget_lock());
        auto at = std::find(mItems.begin(), mItems.end(), item);
        if (at == mItems.end())
            return false;
        mItems.erase(at);
        item->mMenu = nullptr;
    }
    widgets_changed();
    return true;
}

BMenuItem* BMenu::RemoveItem(int32 index)
{
    BMenuItem* item = ItemAt(index);
    if (item != nullptr)
        RemoveItem(item);
    return item;
}

int32 BMenu::CountItems() const
{
    WidgetGuard guard(widget_lock());
    return static_cast<int32>(mItems.size());
}

BMenuItem* BMenu::ItemAt(int32 index) const
{
    WidgetGuard guard(widget_lock());
    if (index < 0 || index >= static_cast<int32>(mItems.size()))
        return nullptr;
    return mItems[index];
}

int32 BMenu::IndexOf(const BMenuItem* item) const
{
    WidgetGuard guard(widget_lock());
    auto at = std::find(mItems.begin(), mItems.end(), item);
    return at == mItems.end() ? -1 : static_cast<int32>(at - mItems.begin());
}

// An item is compared before its submenu is searched, and that submenu before the next item, so of
// several equal labels the first in that order wins.
BMenuItem* BMenu::FindItem(const char* label) const
{
    if (label == nullptr)
        return nullptr;
    for (int32 i = 0; i < CountItems(); i++) {
        BMenuItem* item = ItemAt(i);
        if (std::strcmp(item->Label(), label) == 0)
            return item;
        if (item->Submenu() != nullptr) {
            if (BMenuItem* found = item->Submenu()->FindItem(label))
                return found;
        }
    }
    return nullptr;
}

BMenuItem* BMenu::FindItem(uint32 command) const
{
    for (int32 i = 0; i < CountItems(); i++) {
        BMenuItem* item = ItemAt(i);
        // The message is tested first, so an item without one never matches, whatever command is
        // asked for.
        if (item->Message() != nullptr && item->Command() == command)
            return item;
        if (item->Submenu() != nullptr) {
            if (BMenuItem* found = item->Submenu()->FindItem(command))
                return found;
        }
    }
    return nullptr;
}

BMenu* BMenu::Supermenu() const
{
    return mSuperitem != nullptr ? mSuperitem->Menu() : nullptr;
}

// A menu with no window of its own asks the menu its superitem sits in, and so on up; the result
// is null when the topmost one has no window either.
BWindow* BMenu::menuWindow() const
{
    if (Window() != nullptr)
        return Window();
    BMenu* super = Supermenu();
    return super != nullptr ? super->menuWindow() : nullptr;
}

// item is only compared by address and never dereferenced, so a caller can ask whether a pointer
// it kept is still in the tree.
bool BMenu::containsItem(const BMenuItem* item) const
{
    for (int32 i = 0; i < CountItems(); i++) {
        BMenuItem* candidate = ItemAt(i);
        if (candidate == item)
            return true;
        if (candidate->Submenu() != nullptr && candidate->Submenu()->containsItem(item))
            return true;
    }
    return false;
}

BMenuItem* BMenu::findShortcut(char key, uint32 modifiers) const
{
    int lower = std::tolower(static_cast<unsigned char>(key));
    for (int32 i = 0; i < CountItems(); i++) {
        BMenuItem* item = ItemAt(i);
        if (item->Submenu() != nullptr) {
            if (BMenuItem* found = item->Submenu()->findShortcut(key, modifiers))
                return found;
            continue;
        }
        uint32 itemModifiers = 0;
        char shortcut = item->Shortcut(&itemModifiers);
        if (shortcut == 0 || !item->IsEnabled())
            continue;
        // Ctrl is implied; other modifiers must be held when the item asks.
        uint32 wanted = (itemModifiers | B_CONTROL_KEY) &
                        (B_SHIFT_KEY | B_COMMAND_KEY | B_CONTROL_KEY | B_OPTION_KEY);
        // Modifiers beyond the wanted ones do not prevent a match: an item asking for Shift needs
        // Ctrl and Shift, and still matches with Option held as well. Letter case is ignored.
        if (std::tolower(static_cast<unsigned char>(shortcut)) == lower &&
            (modifiers & wanted) == wanted)
            return item;
    }
    return nullptr;
}

void BMenu::paintItems(WidgetPainter& painter)
{
    for (BMenuItem* item : mItems) {
        // A separator is a BMenuItem too, so it has to be picked out before the general cases.
        if (dynamic_cast<BSeparatorItem*>(item) != nullptr) {
            painter.menuSeparator();
            continue;
        }
        if (BMenu* submenu = item->mSubmenu) {
            // When this returns false the submenu's items are skipped and endMenu() is not called.
            if (painter.beginMenu(item->mLabel.c_str(), item->mEnabled)) {
                submenu->paintItems(painter);
                painter.endMenu();
            }
            continue;
        }
        std::string shortcut;
        if (item->mShortcut != 0) {
            shortcut = "Ctrl+";
            shortcut +=
                static_cast<char>(std::toupper(static_cast<unsigned char>(item->mShortcut)));
        }
        if (painter.menuItem(item->mLabel.c_str(), shortcut.empty() ? nullptr : shortcut.c_str(),
                             item->mEnabled, item->mMarked))
            painter.requestMenuInvoke(item);
    }
}
