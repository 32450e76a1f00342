// The program's identity, the two windows stored among its resources, the settings file,
// and the documents that the panels deliver.

#include "app/zuffApp.h"

#include "app/Documents.h"
#include "app/OwnFiles.h"
#include "app/PlayerNotices.h"
#include "app/SettingsFile.h"
#include "controls/keyMapper.h"
#include "controls/keyPresets.h"
#include "display/storedWindows.h"
#include "platform/app/AppDefs.h"
#include "platform/app/Invoker.h"
#include "platform/game/Beep.h"
#include "platform/interface/Alert.h"
#include "platform/interface/FilePanel.h"
#include "platform/interface/Window.h"
#include "platform/storage/AppData.h"
#include "platform/storage/Directory.h"
#include "platform/storage/Entry.h"
#include "platform/storage/File.h"
#include "platform/storage/FileReplacement.h"
#include "platform/storage/FindDirectory.h"
#include "protocol/MessageCodes.h"
#include "replay/ReplayFiles.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const char* const kDocumentFolders[] = {ownFiles::kKeyConfigs, ownFiles::kWindowConfigs};
const mode_t kFolderMode = 0755;
const bigtime_t kPanelLockPatience = 250000;
const char* const kSettingsRefused = "starting with the default keys and one game window";

status_t settingsFilePath(BPath& path, bool createFolder)
{
    status_t status = find_directory(B_USER_SETTINGS_DIRECTORY, &path, createFolder);
    if (status != B_OK)
        return status;
    return path.Append(ownFiles::kSettingsFile);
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
    BPath replays;
    replaysFolder(replays, true);

    BPath path;
    if (settingsFilePath(path, false) != B_OK) {
        setDefaultPrefs();
        return false;
    }
    // A first start has no settings file; one that is there but refused is said.
    BFile file(path.Path(), B_READ_ONLY);
    if (file.InitCheck() != B_OK) {
        if (file.InitCheck() != B_ENTRY_NOT_FOUND)
            noteOnStandardError(std::string(path.Path()) + ": cannot be read; " + kSettingsRefused);
        setDefaultPrefs();
        return false;
    }
    std::vector<char> bytes(kSettingsFileLimit);
    ssize_t length = 0;
    while (length < kSettingsFileLimit) {
        ssize_t got =
            file.Read(bytes.data() + length, static_cast<size_t>(kSettingsFileLimit - length));
        if (got < 0) {
            noteOnStandardError(std::string(path.Path()) + ": cannot be read; " + kSettingsRefused);
            setDefaultPrefs();
            return false;
        }
        if (got == 0)
            break;
        length += got;
    }
    BMessage settings;
    if (!readSettings(bytes.data(), length, &settings)) {
        noteOnStandardError(std::string(path.Path()) + ": damaged; " + kSettingsRefused);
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
    if (!settingsDocumentPath(*settings, "KeyConfig", &iPathKeyConfig) ||
        iPathKeyConfig.InitCheck() != B_OK)
        return false;
    BMessage document;
    keyMapper* keys = nullptr;
    documentRefusal why = readDocument(iPathKeyConfig.Path(), &document);
    if (why == documentRefusal::kNone)
        keys = keyMapperFromDocument(document, &why);
    if (keys == nullptr) {
        noteOnStandardError(startRefusalLine(iPathKeyConfig.Path(), why, documentKind::kKeyConfig,
                                             "using the default keys"));
        return false;
    }
    putKeyMapperInService(keys);
    return true;
}

bool zuffApp::loadWindowConfigFromPrefs(BMessage* settings)
{
    if (!settingsDocumentPath(*settings, "WindowConfig", &iPathWindowConfig) ||
        iPathWindowConfig.InitCheck() != B_OK)
        return false;
    BMessage document;
    documentRefusal why = readDocument(iPathWindowConfig.Path(), &document);
    if (why == documentRefusal::kNone)
        why = windowConfigRefusal(document);
    if (why != documentRefusal::kNone) {
        noteOnStandardError(startRefusalLine(
            iPathWindowConfig.Path(), why, documentKind::kWindowConfig, "opening one game window"));
        return false;
    }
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
    // A document opened from the desktop carries no "openFor" and is ignored, as is one
    // that another panel chose.
    const char* openFor = nullptr;
    if (message->FindString("openFor", &openFor) != B_OK)
        return;
    documentKind kind;
    if (std::strcmp(openFor, "WindowConfig") == 0)
        kind = documentKind::kWindowConfig;
    else if (std::strcmp(openFor, "KeyConfig") == 0)
        kind = documentKind::kKeyConfig;
    else
        return;

    // Files only (a link to one is taken); a folder is no document. The path kept is the
    // entry's own, the link's when it is one.
    BEntry target(&ref, true);
    BEntry entry(&ref, false);
    BPath path;
    if (entry.InitCheck() != B_OK || entry.GetPath(&path) != B_OK ||
        (target.InitCheck() == B_OK && target.IsDirectory()))
        return;
    BMessage document;
    documentRefusal why = target.InitCheck() == B_OK && target.IsFile()
                              ? readDocument(path.Path(), &document)
                              : documentRefusal::kCannotRead;
    if (why == documentRefusal::kNone && kind == documentKind::kWindowConfig)
        why = windowConfigRefusal(document);
    if (why != documentRefusal::kNone) {
        documentRefused(path, why, kind);
        return;
    }
    if (kind == documentKind::kWindowConfig) {
        loadWindowConfig(&document);
        iPathWindowConfig = path;
        writePrefs();
        return;
    }
    why = loadKeyConfig(document, entry);
    if (why != documentRefusal::kNone)
        documentRefused(path, why, kind);
}

void zuffApp::documentRefused(const BPath& path, documentRefusal why, documentKind kind)
{
    const char* leaf = path.Leaf() != nullptr ? path.Leaf() : path.Path();
    alertPlayer(openRefusedTitle(leaf), openRefusedText(leaf, why, kind), nullptr);
}

void zuffApp::saveFailed(const char* path, status_t status, const char* saveFor)
{
    BPath file(path);
    const char* leaf = file.InitCheck() == B_OK && file.Leaf() != nullptr ? file.Leaf() : path;
    BMessage again(kMsgOfferSaveAgain);
    again.AddString("saveFor", saveFor);
    alertPlayer(saveFailedTitle(leaf), saveFailedText(leaf, status, path),
                anotherPlaceMayWork(status) ? &again : nullptr);
}

void zuffApp::offerSaveAgain(BMessage* message)
{
    const char* saveFor = nullptr;
    if (message->FindString("saveFor", &saveFor) != B_OK)
        return;
    if (std::strcmp(saveFor, "WindowConfig") == 0)
        offerWindowConfigSavePanel();
    else if (std::strcmp(saveFor, "keyMapper") == 0)
        saveKeyConfigAs();
}

void zuffApp::alertPlayer(const std::string& title, const std::string& text, const BMessage* answer)
{
    BAlert* alert = new BAlert(title.c_str(), text.c_str(), "OK", nullptr, nullptr,
                               B_WIDTH_AS_USUAL, B_WARNING_ALERT);
    alert->SetShortcut(0, B_ESCAPE);
    BInvoker* invoker = nullptr;
    if (answer != nullptr) {
        invoker = new BInvoker(new BMessage(*answer));
        invoker->SetTarget(this);
    }
    // Not Go(): the application's loop goes on while the alert shows, so the game windows
    // keep drawing.
    alert->Go(invoker);
}

void zuffApp::saveRequested(BMessage* message)
{
    const char* saveFor = nullptr;
    if (message->FindString("saveFor", &saveFor) != B_OK) {
        beep();
        return;
    }
    if (std::strcmp(saveFor, "WindowConfig") == 0) {
        if (writeWindowConfig(message))
            writePrefs();
    } else if (std::strcmp(saveFor, "keyMapper") == 0) {
        // The chosen name becomes the current document only once it is written.
        BPath previous = iPathKeyConfig;
        entry_ref directory;
        const char* name = nullptr;
        if (message->FindRef("directory", &directory) == B_OK &&
            message->FindString("name", &name) == B_OK)
            iPathKeyConfig.SetTo(directory.path().c_str(), name);
        if (saveKeyConfig())
            writePrefs();
        else
            iPathKeyConfig = previous;
    } else {
        beep();
    }
}
