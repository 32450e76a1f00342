// The program's identity, the two windows stored among its resources, the settings file,
// and the documents that the panels deliver.

#include "app/zuffApp.h"

#include "app/Documents.h"
#include "app/SettingsFile.h"
#include "controls/keyMapper.h"
#include "controls/keyPresets.h"
#include "display/storedWindows.h"
#include "platform/app/AppDefs.h"
#include "platform/game/Beep.h"
#include "platform/interface/FilePanel.h"
#include "platform/interface/Window.h"
#include "platform/storage/AppData.h"
#include "platform/storage/Directory.h"
#include "platform/storage/Entry.h"
#include "platform/storage/File.h"
#include "platform/storage/FileReplacement.h"
#include "platform/storage/FindDirectory.h"
#include "protocol/MessageCodes.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const char* const kSettingsFileName = "Quellorbs_Settings";
const char* const kDocumentFolders[] = {"Key Configs", "Window Configs"};
const mode_t kFolderMode = 0755;
const bigtime_t kPanelLockPatience = 250000;

status_t settingsFilePath(BPath& path, bool createFolder)
{
    status_t status = find_directory(B_USER_SETTINGS_DIRECTORY, &path, createFolder);
    if (status != B_OK)
        return status;
    return path.Append(kSettingsFileName);
}

} // namespace

void zuffApp::doAppFileStuff()
{
    // Records the signature and launch flags, then makes the control panel (shown) and the
    // key configuration window (hidden). Start-up goes on without them; the quit request
    // ends the program once its loop runs.
    if (!makeStoredWindows(iControlWindow, iKeyConfigWindow))
        PostMessage(B_QUIT_REQUESTED);
}

void zuffApp::putKeyMapperInService(keyMapper* keys)
{
    iKeyMapper = keys;
    if (!iLKeyMappers.HasItem(keys))
        iLKeyMappers.AddItem(keys);
}

void zuffApp::setDefaultPrefs()
{
    keyMapper* keys = new keyMapper();
    keys->setDefaults();
    putKeyMapperInService(keys);
    newZuffWindow();
}

bool zuffApp::loadPrefs()
{
    // The panels start in these folders; when they cannot be made, the panels open in
    // their own default folder.
    BPath data;
    if (find_directory(B_USER_DATA_DIRECTORY, &data, true) == B_OK) {
        for (const char* folder : kDocumentFolders) {
            BPath path(data.Path(), folder);
            create_directory(path.Path(), kFolderMode);
        }
    }

    BPath path;
    if (settingsFilePath(path, false) != B_OK) {
        setDefaultPrefs();
        return false;
    }
    BFile file(path.Path(), B_READ_ONLY);
    if (file.InitCheck() != B_OK) {
        setDefaultPrefs();
        return false;
    }
    std::vector<char> bytes(kSettingsFileLimit);
    ssize_t length = 0;
    while (length < kSettingsFileLimit) {
        ssize_t got =
            file.Read(bytes.data() + length, static_cast<size_t>(kSettingsFileLimit - length));
        if (got < 0) {
            setDefaultPrefs();
            return false;
        }
        if (got == 0)
            break;
        length += got;
    }
    BMessage settings;
    if (!readSettings(bytes.data(), length, &settings)) {
        setDefaultPrefs();
        return false;
    }

    if (!loadKeyConfigFromPrefs(&settings)) {
        keyMapper* keys = new keyMapper();
        keys->setDefaults();
        putKeyMapperInService(keys);
    }
    if (!loadWindowConfigFromPrefs(&settings))
        newZuffWindow();
    return true;
}

bool zuffApp::loadKeyConfigFromPrefs(BMessage* settings)
{
    if (!settingsDocumentPath(*settings, "KeyConfig", &iPathKeyConfig))
        return false;
    BMessage document;
    if (iPathKeyConfig.InitCheck() != B_OK || !readDocument(iPathKeyConfig.Path(), &document))
        return false;
    keyMapper* keys = keyMapperFromDocument(document);
    if (keys == nullptr)
        return false;
    putKeyMapperInService(keys);
    return true;
}

bool zuffApp::loadWindowConfigFromPrefs(BMessage* settings)
{
    if (!settingsDocumentPath(*settings, "WindowConfig", &iPathWindowConfig))
        return false;
    BMessage document;
    if (iPathWindowConfig.InitCheck() != B_OK || !readDocument(iPathWindowConfig.Path(), &document))
        return false;
    loadWindowConfig(&document);
    return true;
}

void zuffApp::writePrefs()
{
    BMessage settings(kMsgSettings);
    if (iPathWindowConfig.InitCheck() == B_OK)
        settings.AddString("WindowConfig", iPathWindowConfig.Path());
    if (iPathKeyConfig.InitCheck() == B_OK)
        settings.AddString("KeyConfig", iPathKeyConfig.Path());

    // A file that the next start would refuse as damaged is not written: the old one says
    // more.
    BPath path;
    if (settings.FlattenedSize() >= kSettingsFileLimit || settingsFilePath(path, true) != B_OK)
        return;
    replace_file(path.Path(), settings);
}

void zuffApp::offerDocumentPanel(BFilePanel*& panel, file_panel_mode mode, const char* field,
                                 const char* purpose, bool (zuffApp::*folderOf)(BPath&))
{
    if (panel == nullptr) {
        BMessenger application(this);
        BMessage message(mode == B_SAVE_PANEL ? B_SAVE_REQUESTED : B_REFS_RECEIVED);
        message.AddString(field, purpose);
        panel = new BFilePanel(mode, &application, nullptr, B_FILE_NODE, false, &message, nullptr,
                               false, true);
        BPath folder;
        if ((this->*folderOf)(folder))
            panel->SetPanelDirectory(folder.Path());
        addPlaces(panel);
    }
    offerPanel(panel);
}

// The folders a player starts from: their own documents, the documents shipped with the
// game, and home. One that cannot be found is left out.
void zuffApp::addPlaces(BFilePanel* panel)
{
    BPath place;
    if (find_directory(B_USER_DATA_DIRECTORY, &place, false) == B_OK)
        panel->AddPlace("Documents", place.Path());
    if (find_app_data(kKeyPresetsFolder, &place) == B_OK)
        panel->AddPlace("Key presets", place.Path());
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        panel->AddPlace("Home", home);
}

void zuffApp::offerPanel(BFilePanel* panel)
{
    BWindow* window = panel->Window();
    if (window == nullptr || BLooper::LockLooper(window, kPanelLockPatience) != B_OK) {
        if (!panel->IsShowing())
            panel->Show();
        return;
    }
    bool hidden = window->IsHidden();
    if (!hidden)
        window->Activate(true);
    window->Unlock();
    if (hidden)
        panel->Show();
}

void zuffApp::RefsReceived(BMessage* message)
{
    type_code type = 0;
    int32 count = 0;
    if (message->GetInfo("refs", &type, &count) != B_OK || count < 1)
        return;
    entry_ref ref;
    if (message->FindRef("refs", 0, &ref) != B_OK)
        return;
    // Files only (a link to one is taken): a folder or anything else is no document. The
    // path kept is the entry's own, the link's when it is one.
    BEntry target(&ref, true);
    BEntry entry(&ref, false);
    if (target.InitCheck() != B_OK || !target.IsFile() || entry.InitCheck() != B_OK)
        return;
    BPath path;
    if (entry.GetPath(&path) != B_OK)
        return;
    BMessage document;
    if (!readDocument(path.Path(), &document))
        return;

    // A document opened from the desktop carries no "openFor" and is ignored.
    const char* openFor = nullptr;
    if (message->FindString("openFor", &openFor) != B_OK)
        return;
    if (std::strcmp(openFor, "WindowConfig") == 0) {
        loadWindowConfig(&document);
        iPathWindowConfig = path;
        writePrefs();
    } else if (std::strcmp(openFor, "KeyConfig") == 0) {
        loadKeyConfig(document, entry);
    }
}

void zuffApp::saveRequested(BMessage* message)
{
    const char* saveFor = nullptr;
    if (message->FindString("saveFor", &saveFor) != B_OK) {
        beep();
        return;
    }
    if (std::strcmp(saveFor, "WindowConfig") == 0) {
        writeWindowConfig(message);
        writePrefs();
    } else if (std::strcmp(saveFor, "keyMapper") == 0) {
        entry_ref directory;
        const char* name = nullptr;
        if (message->FindRef("directory", &directory) == B_OK &&
            message->FindString("name", &name) == B_OK)
            iPathKeyConfig.SetTo(directory.path().c_str(), name);
        saveKeyConfig();
        writePrefs();
    } else {
        beep();
    }
}
