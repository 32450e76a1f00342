#include "platform/interface/FilePanel.h"

#include "platform/app/Message.h"
#include "platform/interface/Window.h"

#include <string>

// Until the panel window is built: the panel keeps its settings and shows nothing.
struct BFilePanel::State
{
    file_panel_mode mode = B_OPEN_PANEL;
    BMessenger target;
    BMessage message;
    entry_ref directory;
    std::string saveText;
    bool showing = false;
};

BFilePanel::BFilePanel(file_panel_mode mode, BMessenger* target, const entry_ref* startDirectory,
                       uint32, bool, BMessage* message, BRefFilter*, bool, bool)
    : mState(new State)
{
    mState->mode = mode;
    if (target != nullptr)
        mState->target = *target;
    if (startDirectory != nullptr)
        mState->directory = *startDirectory;
    if (message != nullptr)
        mState->message = *message;
}

BFilePanel::~BFilePanel() = default;

void BFilePanel::Show()
{
    mState->showing = true;
}

void BFilePanel::Hide()
{
    mState->showing = false;
}

bool BFilePanel::IsShowing() const
{
    return mState->showing;
}

BWindow* BFilePanel::Window() const
{
    return nullptr;
}

void BFilePanel::SetTarget(BMessenger target)
{
    mState->target = target;
}

void BFilePanel::SetMessage(BMessage* message)
{
    mState->message = message != nullptr ? *message : BMessage();
}

void BFilePanel::SetPanelDirectory(const char* directory)
{
    mState->directory = entry_ref(directory, ".");
}

void BFilePanel::SetPanelDirectory(const entry_ref* directory)
{
    if (directory != nullptr)
        mState->directory = *directory;
}

void BFilePanel::GetPanelDirectory(entry_ref* directory) const
{
    if (directory != nullptr)
        *directory = mState->directory;
}

void BFilePanel::SetSaveText(const char* text)
{
    mState->saveText = text != nullptr ? text : "";
}

file_panel_mode BFilePanel::PanelMode() const
{
    return mState->mode;
}
