#include "display/Rehydrate.h"

#include "platform/Archivable.h"
#include "platform/Box.h"
#include "platform/Button.h"
#include "platform/Control.h"
#include "platform/Menu.h"
#include "platform/MenuBar.h"
#include "platform/MenuItem.h"
#include "platform/StatusBar.h"
#include "platform/TextControl.h"
#include "platform/TextView.h"
#include "platform/View.h"

// The classes register themselves from their own files, but a static library links a file
// only when something refers to it; these references make sure that happens.
void registerStoredWindowClasses()
{
    register_instantiation_func("BView", BView::Instantiate);
    register_instantiation_func("BControl", BControl::Instantiate);
    register_instantiation_func("BButton", BButton::Instantiate);
    register_instantiation_func("BBox", BBox::Instantiate);
    register_instantiation_func("BTextView", BTextView::Instantiate);
    register_instantiation_func("BTextControl", BTextControl::Instantiate);
    register_instantiation_func("BStatusBar", BStatusBar::Instantiate);
    register_instantiation_func("BMenu", BMenu::Instantiate);
    register_instantiation_func("BMenuBar", BMenuBar::Instantiate);
    register_instantiation_func("BMenuItem", BMenuItem::Instantiate);
}
