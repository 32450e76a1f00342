#include "controls/keyConfigWindow.h"

#include "controls/commandTable.h"
#include "controls/keyMapper.h"
#include "platform/app/AppDefs.h"
#include "platform/app/Application.h"
#include "platform/app/Message.h"
#include "platform/interface/Menu.h"
#include "platform/interface/MenuBar.h"
#include "platform/interface/MenuItem.h"
#include "platform/interface/TextControl.h"
#include "protocol/MessageCodes.h"

#include <string>

namespace {

const char* const kTitle = "Quellorbs! Key Config";

struct menuEntry
{
    const char* label;
    uint32 what;
    char shortcut;
};

const menuEntry kFileMenu[] = {
    {"Open...", kMsgOpenKeyConfig, 'O'},
    {"Save", kMsgSaveKeyConfig, 'S'},
    {"Save As...", kMsgSaveKeyConfigAs, 'A'},
    {"Close", B_QUIT_REQUESTED, 'W'},
};

} // namespace

filter_result SkipMessage(BMessage*, BHandler**, BMessageFilter*)
{
    return B_SKIP_MESSAGE;
}

keyConfigWindow::keyConfigWindow(BMessage* archive) : BWindow(archive)
{
    buildMenuBar();
    iITcCount = kItemCount;
    for (int i = 0; i < kCommandCount && i < kItemCount; i++)
        addStci(kCommandTable[i].name, kCommandTable[i].command, i);
    for (int i = 0; i < iITcCount; i++)
        setTcFilter(iTcItems[i].iCName.c_str());
    iTtLastPoll = system_time();
    keyMapper* given = nullptr;
    if (archive != nullptr &&
        archive->FindPointer("keyMapper", reinterpret_cast<void**>(&given)) == B_OK &&
        given != nullptr) {
        iKmWorkingCopy = new keyMapper(*given);
    } else {
        iKmWorkingCopy = new keyMapper();
        iKmWorkingCopy->setDefaults();
    }
    setTcValues(*iKmWorkingCopy);
    iBModified = false;
}

keyConfigWindow::~keyConfigWindow()
{
    delete iKmWorkingCopy;
}

void keyConfigWindow::buildMenuBar()
{
    BRect bounds = Bounds();
    BMenuBar* bar = new BMenuBar(BRect(bounds.left, 2, bounds.right - 12, 18), "MB",
                                 B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_ITEMS_IN_ROW, true);
    BMenu* file = new BMenu("File", B_ITEMS_IN_COLUMN);
    for (const menuEntry& entry : kFileMenu)
        file->AddItem(new BMenuItem(entry.label, new BMessage(entry.what), entry.shortcut));
    bar->AddItem(file);
    BView* background = FindView("VBackground");
    if (background != nullptr)
        background->AddChild(bar);
    else
        AddChild(bar);
}

void keyConfigWindow::addStci(const char* name, const char& command, const int& index)
{
    if (index < 0 || index >= kItemCount || name == nullptr)
        return;
    iTcItems[index].iCName = name;
    iTcItems[index].iCCommand = command;
}

void keyConfigWindow::setTcFilter(const char* name)
{
    BView* control = FindView(name);
    if (control == nullptr)
        return;
    BView* input = control->FindView("_input_");
    if (input == nullptr)
        return;
    input->AddFilter(new BMessageFilter(B_KEY_DOWN, SkipMessage));
}

void keyConfigWindow::setTcValues(keyMapper& map)
{
    for (int i = 0; i < iITcCount; i++) {
        BTextControl* control = dynamic_cast<BTextControl*>(FindView(iTcItems[i].iCName.c_str()));
        if (control == nullptr)
            continue;
        char key = map.commandKey(iTcItems[i].iCCommand);
        // Names come from the working copy, whose buffer belongs to this window's thread.
        control->SetText(key != 0 ? iKmWorkingCopy->keyDescription(static_cast<unsigned char>(key))
                                  : "");
    }
}

void keyConfigWindow::newKeyMapper(BMessage* message)
{
    keyMapper* given = nullptr;
    if (message->FindPointer("keyMapper", reinterpret_cast<void**>(&given)) != B_OK ||
        given == nullptr)
        return;
    // The working copy was never handed to anyone, so it goes with its replacement.
    delete iKmWorkingCopy;
    iKmWorkingCopy = new keyMapper(*given);
    setTcValues(*iKmWorkingCopy);
    const char* document = nullptr;
    if (message->FindString("keyConfigFile", &document) == B_OK && document != nullptr)
        SetTitle((std::string(kTitle) + " - " + document).c_str());
    iBModified = false;
}

void keyConfigWindow::MessageReceived(BMessage* message)
{
    switch (message->what) {
    case kMsgKeyMap:
        if (Lock()) {
            newKeyMapper(message);
            Unlock();
        }
        break;
    case kMsgOpenKeyConfig:
        if (be_app != nullptr)
            be_app->PostMessage(message);
        break;
    default:
        BWindow::MessageReceived(message);
        break;
    }
}

bool keyConfigWindow::QuitRequested()
{
    if (!IsHidden())
        Hide();
    return false;
}
