#include "platform/interface/FilePanelWindow.h"

#include "platform/app/AppDefs.h"
#include "platform/app/Application.h"
#include "platform/interface/Alert.h"
#include "platform/interface/Button.h"
#include "platform/interface/DisplayLink.h"
#include "platform/interface/InterfaceScale.h"
#include "platform/interface/ListView.h"
#include "platform/interface/TextControl.h"
#include "platform/interface/TextView.h"
#include "platform/storage/StorageDefs.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

const uint32 kMsgSelected = '_fps';  // "index": int32
const uint32 kMsgActivated = '_fpa'; // "index": int32
const uint32 kMsgParent = '_fpu';
const uint32 kMsgDefault = '_fpd';
const uint32 kMsgCancel = '_fpx';
const uint32 kMsgPlace = '_fpp'; // "index": int32

const float kWidth = 560;
const float kHeight = 340;
const float kMargin = 10;
const float kButtonWidth = 80;
const float kButtonHeight = 24;
const float kFieldHeight = 22;
// The page keys move by this many rows whatever the height of the list.
const int32 kPageRows = 10;
const float kPlaceWidth = 100;
const float kPlaceSpacing = 4;
// Ctrl+1 to Ctrl+9.
const size_t kMaxPlaces = 9;

BRect panelFrame()
{
    // Placed on the screen as large as it is drawn there.
    BRect screen = display_link().screenFrame();
    const float scale = interface_scale();
    float left = std::max(0.0f, (screen.Width() - kWidth * scale) / 2);
    float top = std::max(0.0f, (screen.Height() - kHeight * scale) / 3);
    return BRect(left, top, left + kWidth - 1, top + kHeight - 1);
}

} // namespace

FilePanelWindow::FilePanelWindow(file_panel_mode mode, uint32 nodeFlavors, bool hideWhenDone)
    : BWindow(panelFrame(), mode == B_SAVE_PANEL ? "Save" : "Open", B_TITLED_WINDOW_LOOK,
              B_NORMAL_WINDOW_FEEL, B_NOT_ZOOMABLE),
      mMode(mode), mHideWhenDone(hideWhenDone), mModel(nodeFlavors),
      mMessage(mode == B_SAVE_PANEL ? B_SAVE_REQUESTED : B_REFS_RECEIVED)
{
    SetSizeLimits(300, 32768, 200, 32768);
    build();
}

void FilePanelWindow::build()
{
    BRect bounds = Bounds();
    BView* background = new BView(bounds, "background", B_FOLLOW_ALL, B_WILL_DRAW);
    background->SetViewColor(220, 220, 220);
    AddChild(background);
    mBackground = background;

    // Edges are inclusive, hence the + 1: with a bottom of 339 the buttons cover 306 to 329 and
    // leave 10 rows free below.
    const float buttonTop = bounds.bottom - kMargin - kButtonHeight + 1;
    background->AddChild(new BButton(BRect(bounds.right - kMargin - kButtonWidth + 1, kMargin,
                                           bounds.right - kMargin, kMargin + kButtonHeight - 1),
                                     "parent", "Parent", new BMessage(kMsgParent),
                                     B_FOLLOW_RIGHT | B_FOLLOW_TOP));
    // With a right edge of 559 the label ends at 459, ten pixels short of the Parent button at
    // 470.
    mFolderLabel = new BTextView(
        BRect(kMargin, kMargin + 4, bounds.right - 2 * kMargin - kButtonWidth, kMargin + 20),
        "folder", BRect(), B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP);
    mFolderLabel->MakeEditable(false);
    mFolderLabel->MakeSelectable(false);
    background->AddChild(mFolderLabel);

    // The list ends at 296 in open mode; in save mode the name field takes the strip from 275 and
    // the list ends at 265.
    float listBottom = buttonTop - kMargin;
    if (mMode == B_SAVE_PANEL) {
        float fieldTop = buttonTop - kMargin - kFieldHeight + 1;
        // The field gets no message of its own, because handleKey() takes Enter before the field
        // can.
        mNameField = new BTextControl(
            BRect(kMargin, fieldTop, bounds.right - kMargin, fieldTop + kFieldHeight - 1), "name",
            "Name:", "", nullptr, B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM);
        mNameField->SetDivider(50);
        background->AddChild(mNameField);
        listBottom = fieldTop - kMargin;
    }
    // The column at the left holds the places' buttons.
    mList = new BListView(BRect(2 * kMargin + kPlaceWidth, kMargin + kButtonHeight + kMargin,
                                bounds.right - kMargin, listBottom),
                          "entries", B_FOLLOW_ALL);
    // The two codes differ in effect: selecting a row only moves the selection, invoking it also
    // acts on it as Enter does.
    mList->SetSelectionMessage(new BMessage(kMsgSelected));
    mList->SetInvocationMessage(new BMessage(kMsgActivated));
    background->AddChild(mList);

    BRect buttonFrame(bounds.right - kMargin - kButtonWidth + 1, buttonTop, bounds.right - kMargin,
                      buttonTop + kButtonHeight - 1);
    mDefaultButton = new BButton(buttonFrame, "default", mMode == B_SAVE_PANEL ? "Save" : "Open",
                                 new BMessage(kMsgDefault), B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM);
    background->AddChild(mDefaultButton);
    // Cancel takes the same frame moved left by 90, which leaves ten pixels between the buttons.
    buttonFrame.OffsetBy(-(kButtonWidth + kMargin), 0);
    background->AddChild(new BButton(buttonFrame, "cancel", "Cancel", new BMessage(kMsgCancel),
                                     B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM));
    if (mNameField != nullptr)
        mNameField->MakeFocus(true);
}

void FilePanelWindow::Show()
{
    // Reads the folder again before a hidden panel appears, so files that came or went meanwhile
    // are shown correctly from the start. When that fails the old rows stay. The lock is released
    // before the base class shows the window.
    if (IsHidden() && Lock()) {
        if (mModel.Refresh() == B_OK)
            showListing();
        Unlock();
    }
    BWindow::Show();
}

bool FilePanelWindow::QuitRequested()
{
    // Answering false keeps the window alive: the close box only hides it, since BFilePanel still
    // holds a pointer to it and ends it with Quit().
    cancel();
    return false;
}

status_t FilePanelWindow::setFolder(const std::string& path)
{
    // A folder that cannot be set leaves the list and label alone; the status lets the caller try
    // another.
    status_t status = mModel.SetFolder(path);
    if (status == B_OK)
        showListing();
    return status;
}

void FilePanelWindow::setSaveText(const char* text)
{
    // Open mode has no name field, so the text is dropped there.
    if (mNameField != nullptr)
        mNameField->SetText(text);
}

void FilePanelWindow::addPlace(const char* label, const char* path)
{
    if (mPlaces.size() >= kMaxPlaces)
        return;
    // Buttons stack down the left column 28 apart: the first three have their tops at 44, 72 and
    // 100.
    const float top = kMargin + kButtonHeight + kMargin +
                      static_cast<float>(mPlaces.size()) * (kButtonHeight + kPlaceSpacing);
    BMessage* message = new BMessage(kMsgPlace);
    // Read before push_back() below, so the index is the slot this path is about to take. The
    // view's name counts from one: index 0 belongs to "place 1".
    message->AddInt32("index", static_cast<int32>(mPlaces.size()));
    std::string name = "place " + std::to_string(mPlaces.size() + 1);
    mBackground->AddChild(
        new BButton(BRect(kMargin, top, kMargin + kPlaceWidth - 1, top + kButtonHeight - 1),
                    name.c_str(), label, message, B_FOLLOW_LEFT | B_FOLLOW_TOP));
    mPlaces.push_back(path);
}

void FilePanelWindow::goToPlace(int32 index)
{
    // A digit key may ask for a place that was not added, such as Ctrl+5 with three places;
    // nothing happens then.
    if (index < 0 || index >= static_cast<int32>(mPlaces.size()))
        return;
    // A place that is gone leaves the panel where it was.
    setFolder(mPlaces[index]);
}

void FilePanelWindow::showListing()
{
    std::vector<std::string> rows;
    // Rows keep the order of Entries(), so a row's index in the list is also its index in the
    // model, which MessageReceived() relies on. The slash marks a folder in the list only; the
    // model's names stay without it.
    for (const FilePanelModel::Entry& entry : mModel.Entries())
        rows.push_back(entry.isFolder ? entry.name + "/" : entry.name);
    mList->SetItems(rows, mModel.Selection());
    mFolderLabel->SetText(mModel.Folder().c_str());
}

void FilePanelWindow::moveSelection(int32 delta)
{
    mModel.MoveSelection(delta);
    // Reads the selection back, because the model decides where the move ends.
    mList->Select(mModel.Selection());
    selectionChanged();
}

// In save mode a chosen file lends its name to the field, as a start for the new name.
void FilePanelWindow::selectionChanged()
{
    // A negative index means nothing is selected. Folders are passed over too, so moving across
    // them leaves a typed name in place.
    int32 index = mModel.Selection();
    if (mNameField != nullptr && index >= 0 && !mModel.Entries()[index].isFolder)
        mNameField->SetText(mModel.Entries()[index].name.c_str());
}

void FilePanelWindow::activate()
{
    // A folder that may not be chosen is entered in both modes. A folder that may be chosen counts
    // as a pick in open mode. In save mode everything else, including no selection, means saving
    // under the name in the field.
    int32 index = mModel.Selection();
    if (index >= 0 && mModel.Entries()[index].isFolder && !mModel.MayChoose(index)) {
        if (mModel.EnterFolder(index) == B_OK)
            showListing();
        return;
    }
    if (mMode == B_SAVE_PANEL)
        confirmSave();
    else if (mModel.MayChoose(index))
        choose(index);
}

void FilePanelWindow::goUp()
{
    if (mModel.GoUp() == B_OK)
        showListing();
}

void FilePanelWindow::choose(int32 index)
{
    // Works on a copy, so entries from one pick do not pile up in the next. The code is then set
    // whatever the given message carried.
    BMessage message(mMessage);
    message.what = B_REFS_RECEIVED;
    entry_ref ref = mModel.RefAt(index);
    message.AddRef("refs", &ref);
    sendToTarget(&message);
    done();
}

void FilePanelWindow::confirmSave()
{
    // Copied once, so the check, the question and the message sent all speak of the same name.
    std::string name = mNameField->Text();
    // Comes before the lookup, so that only a proper leaf name is looked for in the folder.
    status_t check = FilePanelModel::CheckName(name);
    if (check != B_OK) {
        const char* why = check == B_NAME_TOO_LONG ? "That name is too long for a file."
                                                   : "A file name cannot be empty, \".\" or "
                                                     "\"..\", and cannot hold a \"/\".";
        BAlert* alert =
            new BAlert("Save", why, "OK", nullptr, nullptr, B_WIDTH_AS_USUAL, B_WARNING_ALERT);
        alert->SetShortcut(0, B_ESCAPE);
        // Holds up this window's thread until the player answers. The alert deletes itself, so the
        // pointer is dead afterwards.
        alert->Go();
        Activate(true);
        return;
    }
    bool isFolder = false;
    if (mModel.Exists(name, &isFolder)) {
        if (isFolder) {
            // A folder's name takes the player into it; the file still needs a name.
            if (mModel.SelectName(name) && mModel.EnterFolder(mModel.Selection()) == B_OK) {
                mNameField->SetText("");
                showListing();
            }
            return;
        }
        std::string question = "\"" + name + "\" already exists in this folder. Replace it?";
        // Cancel is button 0 and Replace is button 1. Escape is tied to Cancel, while Enter
        // chooses the last button and so replaces.
        BAlert* alert = new BAlert("Replace", question.c_str(), "Cancel", "Replace", nullptr,
                                   B_WIDTH_AS_USUAL, B_WARNING_ALERT);
        alert->SetShortcut(0, B_ESCAPE);
        int32 answer = alert->Go();
        // The player goes on in the panel, where the keys go again.
        Activate(true);
        // Anything but Replace ends the save, also the -1 of an alert that could not be shown, so
        // no file is replaced without a yes.
        if (answer != 1)
            return;
    }
    // The panel writes no file itself: it sends the folder and the leaf name as separate fields.
    BMessage message(mMessage);
    message.what = B_SAVE_REQUESTED;
    entry_ref folder = mModel.FolderRef();
    message.AddRef("directory", &folder);
    message.AddString("name", name.c_str());
    sendToTarget(&message);
    done();
}

void FilePanelWindow::cancel()
{
    // The close box, Escape, the Cancel button and done() all come here; a panel already hidden is
    // not hidden again.
    if (!IsHidden())
        Hide();
}

void FilePanelWindow::sendToTarget(BMessage* message)
{
    // The fallback to the application is decided on a copy at each send, so mTarget stays as it
    // was set.
    BMessenger target = mTarget;
    if (target.Target(nullptr) == nullptr)
        target = BMessenger(be_app);
    target.SendMessage(message);
}

void FilePanelWindow::done()
{
    // Otherwise the panel stays open for another pick.
    if (mHideWhenDone)
        cancel();
}

// Answers true when the key is used up here, and false when it should go on to the name field.
bool FilePanelWindow::handleKey(const char* bytes)
{
    switch (static_cast<unsigned char>(bytes[0])) {
    case B_ESCAPE:
        cancel();
        return true;
    case B_UP_ARROW:
        moveSelection(-1);
        return true;
    case B_DOWN_ARROW:
        moveSelection(1);
        return true;
    case B_PAGE_UP:
        moveSelection(-kPageRows);
        return true;
    case B_PAGE_DOWN:
        moveSelection(kPageRows);
        return true;
    case B_ENTER:
        activate();
        return true;
    case B_BACKSPACE:
        // In save mode Backspace edits the name while there is one to edit.
        if (mNameField != nullptr && mNameField->Text()[0] != '\0')
            return false;
        goUp();
        return true;
    default:
        break;
    }
    // Open mode has nothing to type into, so the remaining keys end here.
    if (mNameField == nullptr)
        return true;
    // Typing goes to the name field, and a name typed is what Enter saves.
    if (static_cast<unsigned char>(bytes[0]) >= 0x20) {
        if (CurrentFocus() != mNameField->TextView())
            mNameField->MakeFocus(true);
        // With a folder still selected, activate() would enter it on Enter instead of saving under
        // the typed name.
        mModel.Select(-1);
        mList->Select(-1);
    }
    return false;
}

bool FilePanelWindow::handlePlaceKey(BMessage* keyDown)
{
    int32 modifiers = 0;
    keyDown->FindInt32("modifiers", &modifiers);
    // A message without modifiers leaves 0 and so is no place key.
    if ((modifiers & B_CONTROL_KEY) == 0)
        return false;
    int32 raw = 0;
    const char* bytes = nullptr;
    // The raw character comes first because Ctrl can change what "bytes" holds; the first byte
    // serves only when there is no raw one.
    if (keyDown->FindInt32("raw_char", &raw) != B_OK || raw == 0) {
        if (keyDown->FindString("bytes", &bytes) == B_OK && bytes != nullptr)
            raw = static_cast<unsigned char>(bytes[0]);
    }
    if (raw < '1' || raw > '9')
        return false;
    // Ctrl+3 goes to index 2. The key counts as used even when no such place exists, so the digit
    // does not end up in the name field.
    goToPlace(raw - '1');
    return true;
}

void FilePanelWindow::DispatchMessage(BMessage* message, BHandler* handler)
{
    if (message != nullptr && message->what == B_KEY_DOWN) {
        // Places go first: handleKey() would take the digit for typing and clear the selection.
        if (handlePlaceKey(message))
            return;
        const char* bytes = nullptr;
        if (message->FindString("bytes", &bytes) != B_OK || bytes == nullptr || bytes[0] == '\0')
            return;
        if (handleKey(bytes))
            return;
        // handleKey() moves the focus for printable characters only; this does it for the other
        // keys it lets through, such as Backspace while the list has the focus.
        if (mNameField != nullptr && CurrentFocus() != mNameField->TextView())
            mNameField->MakeFocus(true);
    }
    BWindow::DispatchMessage(message, handler);
}

void FilePanelWindow::MessageReceived(BMessage* message)
{
    int32 index = -1;
    switch (message->what) {
    case kMsgSelected:
        if (message->FindInt32("index", &index) == B_OK) {
            mModel.Select(index);
            selectionChanged();
        }
        return;
    case kMsgActivated:
        if (message->FindInt32("index", &index) == B_OK) {
            // The model's selection must be set first, because activate() reads it from there and
            // not from the message.
            mModel.Select(index);
            activate();
        }
        return;
    case kMsgParent:
        goUp();
        return;
    case kMsgDefault:
        // The default button acts just as Enter does, so with a folder selected it may enter that
        // folder instead of confirming.
        activate();
        return;
    case kMsgCancel:
        cancel();
        return;
    case kMsgPlace:
        if (message->FindInt32("index", &index) == B_OK)
            goToPlace(index);
        return;
    default:
        BWindow::MessageReceived(message);
    }
}
