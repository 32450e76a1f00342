#include "display/Rehydrate.h"

#include "platform/app/Archivable.h"
#include "platform/interface/Box.h"
#include "platform/interface/Button.h"
#include "platform/interface/Control.h"
#include "platform/interface/Menu.h"
#include "platform/interface/MenuBar.h"
#include "platform/interface/MenuItem.h"
#include "platform/interface/StatusBar.h"
#include "platform/interface/TextControl.h"
#include "platform/interface/TextView.h"
#include "platform/interface/View.h"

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
