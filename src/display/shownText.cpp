#include "display/shownText.h"

#include "platform/interface/InterfaceDefs.h"
#include "platform/interface/TextView.h"

BTextView* makeShownText(BRect frame, const char* name, const char* text)
{
    BTextView* view = new BTextView(frame, name, BRect(0, 0, frame.Width(), frame.Height()),
                                    B_FOLLOW_LEFT | B_FOLLOW_TOP);
    view->SetText(text);
    view->MakeEditable(false);
    view->MakeSelectable(false);
    return view;
}
