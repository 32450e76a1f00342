/*
 * Builds, archives and invokes the items of a menu. Invoking an item makes a stamped copy of its
 * message, adds the item's position and delivers it, with the window found through the chain of
 * menus. An item owns its submenu and takes itself out of its menu when destroyed. The setters
 * change fields under widget_lock() and call widgets_changed() after letting the lock go.
 */
#include "platform/interface/MenuItem.h"

#include "platform/app/Looper.h"
#include "platform/app/Message.h"
#include "platform/interface/Menu.h"
#include "platform/interface/WidgetLock.h"
#include "platform/interface/Window.h"
#include "platform/kernel/OS.h"

static ArchivableRegistration sMenuItemRegistration("BMenuItem", BMenuItem::Instantiate);
static ArchivableRegistration sSeparatorRegistration("BSeparatorItem", BSeparatorItem::Instantiate);

BMenuItem::BMenuItem(const char* label, BMessage* message, char shortcut, uint32 modifiers)
    : BInvoker(message), mLabel(label ? label : ""), mShortcut(shortcut), mModifiers(modifiers)
{
}

BMenuItem::BMenuItem(BMenu* menu, BMessage* message)
    : BInvoker(message), mLabel(menu ? menu->Name() : ""), mSubmenu(menu)
{
    // The link back up lets the submenu reach its parent menu, and through it the window.
    if (menu != nullptr)
        menu->mSuperitem = this;
}

BMenuItem::BMenuItem(BMessage* archive) : BArchivable(archive)
{
    if (archive == nullptr)
        return;
    archive->FindString("_label", &mLabel);
    BMessage message;
    // SetMessage() gets a heap copy because the local message ends with this constructor.
    if (archive->FindMessage("_msg", &message) == B_OK)
        SetMessage(new BMessage(message));
    int32 value = 0;
    if (archive->FindInt32("_shortcut", &value) == B_OK)
        mShortcut = static_cast<char>(value);
    if (archive->FindInt32("_mods", &value) == B_OK)
        mModifiers = static_cast<uint32>(value);
    bool flag = false;
    // The archive stores the reverse of mEnabled, and Archive() writes it only for a disabled
    // item, so a missing field means enabled.
    if (archive->FindBool("_disable", &flag) == B_OK)
        mEnabled = !flag;
    archive->FindBool("_marked", &mMarked);
    BMessage submenu;
    if (archive->FindMessage("_submenu", &submenu) == B_OK) {
        BArchivable* object = instantiate_object(&submenu);
        mSubmenu = dynamic_cast<BMenu*>(object);
        if (mSubmenu == nullptr)
            delete object;
        else
            mSubmenu->mSuperitem = this;
    }
}

BMenuItem::~BMenuItem()
{
    // mMenu is already null when the menu itself is deleting its items, so this runs only for an
    // item deleted while still in a menu.
    if (mMenu != nullptr)
        mMenu->RemoveItem(this);
    delete mSubmenu;
}

BArchivable* BMenuItem::Instantiate(BMessage* archive)
{
    if (!validate_instantiation(archive, "BMenuItem"))
        return nullptr;
    return new BMenuItem(archive);
}

status_t BMenuItem::Archive(BMessage* into, bool deep) const
{
    status_t status = BArchivable::Archive(into, deep);
    if (status != B_OK)
        return status;
    into->AddString("_label", mLabel.c_str());
    if (Message() != nullptr)
        into->AddMessage("_msg", Message());
    // The modifiers go in only with a shortcut, as they mean nothing without one.
    if (mShortcut != 0) {
        into->AddInt32("_shortcut", mShortcut);
        into->AddInt32("_mods", static_cast<int32>(mModifiers));
    }
    if (!mEnabled)
        into->AddBool("_disable", true);
    if (mMarked)
        into->AddBool("_marked", true);
    if (mSubmenu != nullptr && deep) {
        BMessage submenu;
        if (mSubmenu->Archive(&submenu, true) == B_OK)
            into->AddMessage("_submenu", &submenu);
    }
    return B_OK;
}

void BMenuItem::SetLabel(const char* label)
{
    {
        WidgetGuard guard(widget_lock());
        mLabel = label ? label : "";
    }
    widgets_changed();
}

void BMenuItem::SetEnabled(bool enabled)
{
    {
        WidgetGuard guard(widget_lock());
        mEnabled = enabled;
    }
    widgets_changed();
}

void BMenuItem::SetMarked(bool marked)
{
    {
        WidgetGuard guard(widget_lock());
        mMarked = marked;
    }
    widgets_changed();
}

void BMenuItem::SetShortcut(char shortcut, uint32 modifiers)
{
    {
        WidgetGuard guard(widget_lock());
        mShortcut = shortcut;
        mModifiers = modifiers;
    }
    widgets_changed();
}

char BMenuItem::Shortcut(uint32* modifiers) const
{
    if (modifiers != nullptr)
        *modifiers = mModifiers;
    return mShortcut;
}

status_t BMenuItem::Invoke(BMessage* message)
{
    BMessage copy;
    if (!stampedCopy(message, this, &copy))
        return B_BAD_VALUE;
    // The index counts within the item's own menu, not the whole tree: the third item of a submenu
    // sends 2. An item in no menu adds no index and passes a null window.
    if (mMenu != nullptr)
        copy.AddInt32("index", mMenu->IndexOf(this));
    return deliver(&copy, mMenu != nullptr ? mMenu->menuWindow() : nullptr);
}

BSeparatorItem::BSeparatorItem() : BMenuItem("", nullptr)
{
    // Archive() records the disabled state as "_disable", so the archive constructor needs no such
    // call of its own.
    SetEnabled(false);
}

BSeparatorItem::BSeparatorItem(BMessage* archive) : BMenuItem(archive) {}

BArchivable* BSeparatorItem::Instantiate(BMessage* archive)
{
    if (!validate_instantiation(archive, "BSeparatorItem"))
        return nullptr;
    return new BSeparatorItem(archive);
}
