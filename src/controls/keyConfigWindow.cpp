#include "controls/keyConfigWindow.h"

#include "controls/commandTable.h"
#include "controls/keyMapper.h"
#include "platform/app/AppDefs.h"
#include "platform/app/Application.h"
#include "platform/app/Message.h"
#include "platform/interface/Alert.h"
#include "platform/interface/InterfaceDefs.h"
#include "platform/interface/Keyboard.h"
#include "platform/interface/Menu.h"
#include "platform/interface/MenuBar.h"
#include "platform/interface/MenuItem.h"
#include "platform/interface/TextControl.h"
#include "protocol/MessageCodes.h"

#include <cctype>
#include <string>

namespace {

const char* const kTitle = "Quellorbs! Key Config";
const bigtime_t kPollPeriod = 33333;
// The Ctrl keys of the key code chart, which give the File menu's shortcuts.
const unsigned char kLeftControlKey = 0x5c;
const unsigned char kRightControlKey = 0x60;
const unsigned char kNumLockKey = 0x22;
const int kKeyCodeCount = 128;

bool isHeld(const key_info& state, unsigned char key)
{
    return (state.key_states[key / 8] & (1u << (7 - key % 8))) != 0;
}

// The lowest held key code other than Num Lock and the Ctrl keys, or 0.
unsigned char lowestOtherKey(const key_info& state)
{
    for (int key = 1; key < kKeyCodeCount; ++key) {
        unsigned char code = static_cast<unsigned char>(key);
        if (code != kNumLockKey && code != kLeftControlKey && code != kRightControlKey &&
            isHeld(state, code))
            return code;
    }
    return 0;
}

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
    case kMsgSaveKeyConfig:
    case kMsgSaveKeyConfigAs:
        if (Lock()) {
            handOver(message);
            Unlock();
        }
        break;
    case kMsgKeyCapturePoll:
        pollStep();
        break;
    default:
        BWindow::MessageReceived(message);
        break;
    }
}

void keyConfigWindow::DispatchMessage(BMessage* message, BHandler* handler)
{
    if (message->what == B_KEY_DOWN) {
        int32 modifiers = 0;
        message->FindInt32("modifiers", &modifiers);
        if ((modifiers & B_CONTROL_KEY) != 0) {
            // Any key typed with Ctrl makes a chord, even one whose keys were all up again
            // by the next look at the held keys.
            iBInChord = true;
            iCControlAlone = 0;
            iCPendingKey = 0;
        }
    }
    BWindow::DispatchMessage(message, handler);
}

void keyConfigWindow::WindowActivated(bool active)
{
    BWindow::WindowActivated(active);
    if (!active)
        return;
    // Keys held before the window became active are no chord of its own.
    iCControlAlone = 0;
    iCPendingKey = 0;
    iBInChord = false;
    // One capture loop at a time, however often the window is activated.
    if (!iBPolling && PostMessage(kMsgKeyCapturePoll) == B_OK)
        iBPolling = true;
}

void keyConfigWindow::pollStep()
{
    if (!IsActive()) {
        iBPolling = false;
        return;
    }
    bigtime_t now = system_time();
    bigtime_t elapsed = now - iTtLastPoll;
    if (elapsed >= kPollPeriod) {
        iTtLastPoll = now;
    } else {
        if (!waitUnlocked(kPollPeriod - elapsed))
            return;
        iTtLastPoll = system_time();
        if (!IsActive()) {
            iBPolling = false;
            return;
        }
    }
    char key = keyToCapture();
    if (key != 0)
        capture(key);
    iBPolling = PostMessage(kMsgKeyCapturePoll) == B_OK;
}

bool keyConfigWindow::waitUnlocked(bigtime_t duration)
{
    // The loop holds the window's lock while it handles the poll; sleeping under it would
    // keep out every other thread that locks the window (the display, the application)
    // for most of each period.
    int32 levels = CountLocks();
    for (int32 i = 0; i < levels; i++)
        Unlock();
    snooze(duration);
    for (int32 i = 0; i < levels; i++) {
        // Refused only when the window is quitting: then nothing more of it may be touched.
        if (!Lock())
            return false;
    }
    return true;
}

char keyConfigWindow::keyToCapture()
{
    key_info state;
    // A key tapped between two looks shows at the next one, and so is still captured.
    if (get_key_info(&state, KeyStateReader::KeyCapture) != B_OK)
        return 0;
    bool control = isHeld(state, kLeftControlKey) || isHeld(state, kRightControlKey);
    unsigned char other = lowestOtherKey(state);
    // What the last look found is captured at this one, unless a key typed with Ctrl came
    // in between: the keys of a quick shortcut may come and go between two looks, and
    // its key-down is the only sure sign of it.
    char seenLastTime = iCPendingKey;
    iCPendingKey = 0;
    if (control && other != 0) {
        iBInChord = true;
        iCControlAlone = 0;
    }
    if (iBInChord) {
        if (!control && other == 0)
            iBInChord = false;
        return 0;
    }
    if (control) {
        if (iCControlAlone == 0)
            iCControlAlone = static_cast<char>(isHeld(state, kLeftControlKey) ? kLeftControlKey
                                                                              : kRightControlKey);
        return 0;
    }
    if (iCControlAlone != 0) {
        iCPendingKey = iCControlAlone;
        iCControlAlone = 0;
    } else {
        iCPendingKey = iKmWorkingCopy->getFirstKey(state);
    }
    return seenLastTime;
}

void keyConfigWindow::capture(char key)
{
    BView* focus = CurrentFocus();
    BView* control = focus != nullptr ? focus->Parent() : nullptr;
    if (control == nullptr)
        return;
    const tcItem* item = nullptr;
    for (int i = 0; i < iITcCount && item == nullptr; i++) {
        if (iTcItems[i].iCName == control->Name())
            item = &iTcItems[i];
    }
    if (item == nullptr)
        return;
    char old = iKmWorkingCopy->keyCommand(static_cast<unsigned char>(key));
    if (old != 0) {
        for (int i = 0; i < iITcCount; i++) {
            if (iTcItems[i].iCCommand != old)
                continue;
            if (BTextControl* had =
                    dynamic_cast<BTextControl*>(FindView(iTcItems[i].iCName.c_str())))
                had->SetText("");
            break;
        }
    }
    iKmWorkingCopy->mapKey(key, item->iCCommand);
    if (BTextControl* field = dynamic_cast<BTextControl*>(control))
        field->SetText(iKmWorkingCopy->keyDescription(static_cast<unsigned char>(key)));
    iBModified = true;
}

bool keyConfigWindow::handOver(BMessage* message)
{
    if (be_app == nullptr)
        return false;
    message->RemoveName("keyMapper");
    message->AddPointer("keyMapper", iKmWorkingCopy);
    if (be_app->PostMessage(message) != B_OK)
        return false;
    // The map is live from now on and read by other loops: further edits go to a copy.
    iKmWorkingCopy = new keyMapper(*iKmWorkingCopy);
    return true;
}

void keyConfigWindow::hideWindow()
{
    if (!IsHidden())
        Hide();
}

bool keyConfigWindow::QuitRequested()
{
    if (!iBModified) {
        hideWindow();
        return false;
    }
    BAlert* alert = new BAlert(Title(), "Save changes?", "Cancel", "Don't save", "Save",
                               B_WIDTH_AS_USUAL, B_OFFSET_SPACING, B_WARNING_ALERT);
    alert->SetShortcut(0, B_ESCAPE);
    switch (alert->Go()) {
    case 1:
        hideWindow();
        break;
    case 2: {
        BMessage save(kMsgSaveKeyConfig);
        handOver(&save);
        hideWindow();
        break;
    }
    default:
        // Cancel, or an alert that could not be shown: the window stays up, modified.
        break;
    }
    return false;
}
