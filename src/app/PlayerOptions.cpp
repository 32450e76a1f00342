#include "app/PlayerOptions.h"

#include "app/InterfaceSize.h"
#include "app/OwnFiles.h"
#include "app/PlayerNotices.h"
#include "app/WidgetWindows.h"
#include "app/zuffApp.h"
#include "display/optionsWindow.h"
#include "platform/app/Message.h"
#include "platform/interface/InterfaceScale.h"
#include "platform/storage/Directory.h"
#include "platform/storage/File.h"
#include "platform/storage/FileReplacement.h"
#include "platform/storage/FindDirectory.h"
#include "platform/storage/Path.h"
#include "protocol/MessageCodes.h"
#include "sound/soundThread.h"

#include <vector>

namespace {

const mode_t kFolderMode = 0755;
const char* const kUsingDefaults = "using the default options";

} // namespace

PlayerOptions::PlayerOptions(zuffApp& app) : mApp(app) {}

PlayerOptions::~PlayerOptions() = default;

bool PlayerOptions::filePath(BPath& path)
{
    BPath settings;
    return find_directory(B_USER_SETTINGS_DIRECTORY, &settings, false) == B_OK &&
           path.SetTo(settings.Path(), ownFiles::kOptionsFolder) == B_OK &&
           path.Append(ownFiles::kOptionsFile) == B_OK;
}

void PlayerOptions::load()
{
    readFile();
    // Before the first windows are shown, so that they open at their size.
    set_interface_scale(interfaceScaleOf(mValues.size));
}

void PlayerOptions::readFile()
{
    mValues = optionValues();
    BPath path;
    if (!filePath(path))
        return;
    // A first start has no options file; one that is there but refused is said.
    BFile file(path.Path(), B_READ_ONLY);
    if (file.InitCheck() == B_ENTRY_NOT_FOUND)
        return;
    std::vector<char> bytes(kOptionsFileLimit);
    ssize_t length = 0;
    bool readable = file.InitCheck() == B_OK;
    while (readable && length < kOptionsFileLimit) {
        ssize_t got =
            file.Read(bytes.data() + length, static_cast<size_t>(kOptionsFileLimit - length));
        if (got < 0)
            readable = false;
        else if (got == 0)
            break;
        else
            length += got;
    }
    if (!readable)
        noteOnStandardError(std::string(path.Path()) + ": cannot be read; " + kUsingDefaults);
    else if (!readOptions(bytes.data(), length, &mValues))
        noteOnStandardError(std::string(path.Path()) + ": damaged; " + kUsingDefaults);
}

void PlayerOptions::started()
{
    mApp.setSmoothMode(mApp.iClOptions.iBSmooth || mValues.smoothMotion);
    mApp.iBPauseWhenInactive = mValues.pauseWhenInactive;
    postEffectsGain();
    if (mValues.startFullScreen) {
        // Only the windows open now are the start's: those opened later keep their frames.
        BMessage fullScreen(kMsgFullScreen);
        fullScreen.AddBool("full screen", true);
        mApp.forwardToZuffWindows(&fullScreen);
    }
}

void PlayerOptions::change(const BMessage& fields)
{
    const optionValues before = mValues;
    takeOptionFields(fields, &mValues);
    if (mValues != before)
        mUnwritten = true;
    bool moving = false;
    fields.FindBool(optionFields::kMoving, &moving);
    if (mUnwritten && !moving) {
        write();
        mUnwritten = false;
    }
    if (mValues != before)
        takeEffect(before);
}

void PlayerOptions::takeEffect(const optionValues& before)
{
    if (mValues.smoothMotion != before.smoothMotion)
        mApp.setSmoothMode(mApp.iClOptions.iBSmooth || mValues.smoothMotion);
    mApp.iBPauseWhenInactive = mValues.pauseWhenInactive;
    if (effectsGain(mValues) != effectsGain(before))
        postEffectsGain();
    if (mValues.size != before.size)
        set_interface_scale(interfaceScaleOf(mValues.size));
}

void PlayerOptions::postEffectsGain()
{
    if (mApp.iSoundThread == nullptr)
        return;
    BMessage gain(kMsgEffectsGain);
    gain.AddFloat("gain", effectsGain(mValues));
    mApp.iSoundThread->PostMessage(&gain);
}

void PlayerOptions::write()
{
    BPath path;
    if (!filePath(path)) {
        noteOnStandardError("the options cannot be saved: there is no settings folder");
        return;
    }
    BPath folder;
    status_t written = path.GetParent(&folder);
    if (written == B_OK)
        written = create_directory(folder.Path(), kFolderMode);
    if (written == B_OK)
        written = replace_file(path.Path(), optionsMessage(mValues));
    if (written != B_OK)
        noteOnStandardError(std::string(path.Path()) + ": not saved; " +
                            saveFailureReason(written, path.Path()));
}

void PlayerOptions::showWindow()
{
    if (mWindow == nullptr)
        mWindow = new optionsWindow(optionsMessage(mValues));
    bringUpWindow(mWindow);
}

bool PlayerOptions::endWindow(bigtime_t patience)
{
    // Its own QuitRequested only hides it; it is told to go without being asked.
    return endHidingWindow(mWindow, patience);
}
