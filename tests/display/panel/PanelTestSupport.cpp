/*
 * Finds controls and boxes by their label, walking the view tree depth first from a root that must
 * not be null. The root itself is tested before its children, and the first match ends the search.
 */
#include "PanelTestSupport.h"

#include "platform/interface/Box.h"
#include "platform/interface/Control.h"
#include "platform/interface/View.h"

BControl* findControlByLabel(BView* root, const std::string& label)
{
    BControl* control = dynamic_cast<BControl*>(root);
    if (control != nullptr && label == control->Label())
        return control;
    for (int32 i = 0; i < root->CountChildren(); i++) {
        BControl* found = findControlByLabel(root->ChildAt(i), label);
        if (found != nullptr)
            return found;
    }
    return nullptr;
}

BBox* findBoxByLabel(BView* root, const std::string& label)
{
    BBox* box = dynamic_cast<BBox*>(root);
    // A box may have no label, and comparing a std::string with a null pointer is undefined.
    if (box != nullptr && box->Label() != nullptr && label == box->Label())
        return box;
    for (int32 i = 0; i < root->CountChildren(); i++) {
        BBox* found = findBoxByLabel(root->ChildAt(i), label);
        if (found != nullptr)
            return found;
    }
    return nullptr;
}
