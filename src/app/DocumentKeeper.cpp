// The player's documents, as the application keeps them.
//
// [SECTION] The settings file
// [SECTION] The panels
// [SECTION] Documents chosen in a panel
// [SECTION] Key configuration documents
// [SECTION] Window configuration documents

#include "app/DocumentKeeper.h"

#include "app/OwnFiles.h"
#include "app/PlayerNotices.h"
#include "app/SettingsFile.h"
#include "app/WindowDocumentLimits.h"
#include "app/zuffApp.h"
#include "controls/keyDocument.h"
#include "controls/keyMapper.h"
#include "controls/keyPresets.h"
#include "display/zuffControlWindow.h"
#include "display/zuffWindow.h"
#include "platform/app/AppDefs.h"
#include "platform/app/Messenger.h"
#include "platform/game/Beep.h"
#include "platform/interface/DisplayLink.h"
#include "platform/interface/Window.h"
#include "platform/storage/AppData.h"
#include "platform/storage/Directory.h"
#include "platform/storage/Entry.h"
#include "platform/storage/File.h"
#include "platform/storage/FileReplacement.h"
#include "platform/storage/FindDirectory.h"
#include "platform/storage/Path.h"
#include "protocol/MessageCodes.h"
#include "replay/ReplayFiles.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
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

// A leaf name that stays in its folder.
bool isLeafName(const char* name)
{
    return name != nullptr && name[0] != '\0' && std::strchr(name, '/') == nullptr &&
           std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

} // namespace

DocumentKeeper::DocumentKeeper(zuffApp& app)
    : mApp(app), mKeyConfigPath(app.iPathKeyConfig), mWindowConfigPath(app.iPathWindowConfig)
{
}

DocumentKeeper::~DocumentKeeper()
{
    delete mApp.iFpOpenKeyConfig;
    delete mApp.iFpSaveKeyConfig;
    delete mApp.iFpLoadWindowConfig;
    delete mApp.iFpSaveWindowConfig;
}

// [SECTION] The settings file

bool DocumentKeeper::loadPrefs()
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
        mApp.setDefaultPrefs();
        return false;
    }
    // A first start has no settings file; one that is there but refused is said.
    BFile file(path.Path(), B_READ_ONLY);
    if (file.InitCheck() != B_OK) {
        if (file.InitCheck() != B_ENTRY_NOT_FOUND)
            noteOnStandardError(std::string(path.Path()) + ": cannot be read; " + kSettingsRefused);
        mApp.setDefaultPrefs();
        return false;
    }
    std::vector<char> bytes(kSettingsFileLimit);
    ssize_t length = 0;
    while (length < kSettingsFileLimit) {
        ssize_t got =
            file.Read(bytes.data() + length, static_cast<size_t>(kSettingsFileLimit - length));
        if (got < 0) {
            noteOnStandardError(std::string(path.Path()) + ": cannot be read; " + kSettingsRefused);
            mApp.setDefaultPrefs();
            return false;
        }
        if (got == 0)
            break;
        length += got;
    }
    BMessage settings;
    if (!readSettings(bytes.data(), length, &settings)) {
        noteOnStandardError(std::string(path.Path()) + ": damaged; " + kSettingsRefused);
        mApp.setDefaultPrefs();
        return false;
    }

    if (!loadKeyConfigFromPrefs(&settings))
        mApp.putDefaultKeysInService();
    if (!loadWindowConfigFromPrefs(&settings))
        mApp.newZuffWindow();
    return true;
}

bool DocumentKeeper::loadKeyConfigFromPrefs(BMessage* settings)
{
    if (!settingsDocumentPath(*settings, "KeyConfig", &mKeyConfigPath) ||
        mKeyConfigPath.InitCheck() != B_OK)
        return false;
    BMessage document;
    keyMapper* keys = nullptr;
    documentRefusal why = readDocument(mKeyConfigPath.Path(), &document);
    if (why == documentRefusal::kNone)
        keys = keyMapperFromDocument(document, &why);
    if (keys == nullptr) {
        noteOnStandardError(startRefusalLine(mKeyConfigPath.Path(), why, documentKind::kKeyConfig,
                                             "using the default keys"));
        return false;
    }
    mApp.putKeyMapperInService(keys);
    return true;
}

bool DocumentKeeper::loadWindowConfigFromPrefs(BMessage* settings)
{
    if (!settingsDocumentPath(*settings, "WindowConfig", &mWindowConfigPath) ||
        mWindowConfigPath.InitCheck() != B_OK)
        return false;
    BMessage document;
    documentRefusal why = readDocument(mWindowConfigPath.Path(), &document);
    if (why == documentRefusal::kNone)
        why = windowConfigRefusal(document);
    if (why != documentRefusal::kNone) {
        noteOnStandardError(startRefusalLine(
            mWindowConfigPath.Path(), why, documentKind::kWindowConfig, "opening one game window"));
        return false;
    }
    loadWindowConfig(&document);
    return true;
}

void DocumentKeeper::writePrefs()
{
    BMessage settings(kMsgSettings);
    if (mWindowConfigPath.InitCheck() == B_OK)
        settings.AddString("WindowConfig", mWindowConfigPath.Path());
    if (mKeyConfigPath.InitCheck() == B_OK)
        settings.AddString("KeyConfig", mKeyConfigPath.Path());

    // A file that the next start would refuse as damaged is not written: the old one says
    // more.
    BPath path;
    if (settings.FlattenedSize() >= kSettingsFileLimit || settingsFilePath(path, true) != B_OK)
        return;
    replace_file(path.Path(), settings);
}

// [SECTION] The panels

void DocumentKeeper::offerDocumentPanel(BFilePanel*& panel, file_panel_mode mode, const char* field,
                                        const char* purpose,
                                        bool (DocumentKeeper::*folderOf)(BPath&))
{
    if (panel == nullptr) {
        BMessenger application(&mApp);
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
void DocumentKeeper::addPlaces(BFilePanel* panel)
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

void DocumentKeeper::offerPanel(BFilePanel* panel)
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

// [SECTION] Documents chosen in a panel

void DocumentKeeper::refsReceived(BMessage* message)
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
        mWindowConfigPath = path;
        writePrefs();
        return;
    }
    why = mApp.loadKeyConfig(document, entry);
    if (why != documentRefusal::kNone)
        documentRefused(path, why, kind);
}

void DocumentKeeper::saveRequested(BMessage* message)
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
        BPath previous = mKeyConfigPath;
        entry_ref directory;
        const char* name = nullptr;
        if (message->FindRef("directory", &directory) == B_OK &&
            message->FindString("name", &name) == B_OK)
            mKeyConfigPath.SetTo(directory.path().c_str(), name);
        if (saveKeyConfig())
            writePrefs();
        else
            mKeyConfigPath = previous;
    } else {
        beep();
    }
}

void DocumentKeeper::documentRefused(const BPath& path, documentRefusal why, documentKind kind)
{
    const char* leaf = path.Leaf() != nullptr ? path.Leaf() : path.Path();
    mApp.alertPlayer(openRefusedTitle(leaf), openRefusedText(leaf, why, kind), nullptr);
}

void DocumentKeeper::saveFailed(const char* path, status_t status, const char* saveFor)
{
    BPath file(path);
    const char* leaf = file.InitCheck() == B_OK && file.Leaf() != nullptr ? file.Leaf() : path;
    BMessage again(kMsgOfferSaveAgain);
    again.AddString("saveFor", saveFor);
    mApp.alertPlayer(saveFailedTitle(leaf), saveFailedText(leaf, status, path),
                     anotherPlaceMayWork(status) ? &again : nullptr);
}

void DocumentKeeper::offerSaveAgain(BMessage* message)
{
    const char* saveFor = nullptr;
    if (message->FindString("saveFor", &saveFor) != B_OK)
        return;
    if (std::strcmp(saveFor, "WindowConfig") == 0)
        offerWindowConfigSavePanel();
    else if (std::strcmp(saveFor, "keyMapper") == 0)
        saveKeyConfigAs();
}

// [SECTION] Key configuration documents

const char* DocumentKeeper::keyConfigFileName() const
{
    const char* leaf = mKeyConfigPath.InitCheck() == B_OK ? mKeyConfigPath.Leaf() : nullptr;
    return leaf != nullptr ? leaf : "New";
}

bool DocumentKeeper::keyConfigIsShipped() const
{
    BPath folder;
    BPath presets;
    if (mKeyConfigPath.InitCheck() != B_OK || mKeyConfigPath.GetParent(&folder) != B_OK ||
        find_app_data(kKeyPresetsFolder, &presets) != B_OK)
        return false;
    std::error_code error;
    return std::filesystem::equivalent(folder.Path(), presets.Path(), error);
}

bool DocumentKeeper::saveKeyConfig()
{
    // A shipped document stays as shipped, even where the player could write it: the keys go
    // into a document of the player's own.
    if (mKeyConfigPath.InitCheck() != B_OK || mApp.iKeyMapper == nullptr || keyConfigIsShipped()) {
        saveKeyConfigAs();
        return false;
    }
    // The document is replaced whole, or not at all: a failed write leaves the old one as
    // it was. The keys stay in play, but the key window is not told they were saved, so it
    // keeps its change and still asks before closing.
    status_t written = writeKeyDocument(*mApp.iKeyMapper, mKeyConfigPath.Path());
    if (written != B_OK) {
        saveFailed(mKeyConfigPath.Path(), written, "keyMapper");
        return false;
    }
    mApp.postKeyMapToKeyConfigWindow();
    return true;
}

void DocumentKeeper::saveKeyConfigAs()
{
    offerDocumentPanel(mApp.iFpSaveKeyConfig, B_SAVE_PANEL, "saveFor", "keyMapper",
                       &DocumentKeeper::getKeyConfigDir);
}

void DocumentKeeper::initOpenKeyConfig()
{
    offerDocumentPanel(mApp.iFpOpenKeyConfig, B_OPEN_PANEL, "openFor", "KeyConfig",
                       &DocumentKeeper::getKeyConfigDir);
}

bool DocumentKeeper::getKeyConfigDir(BPath& out)
{
    // The player saves into a folder of their own, not among the shipped documents.
    if (mKeyConfigPath.InitCheck() == B_OK && !keyConfigIsShipped() &&
        mKeyConfigPath.GetParent(&out) == B_OK && out.InitCheck() == B_OK)
        return true;
    // The player's own documents folder, not the one beside the program, which is not
    // writable once installed. Nothing on disk is examined or made here.
    if (find_directory(B_USER_DATA_DIRECTORY, &out, false) != B_OK)
        return false;
    return out.Append(ownFiles::kKeyConfigs) == B_OK && out.InitCheck() == B_OK;
}

documentRefusal DocumentKeeper::loadKeyConfig(const BMessage& document, const BEntry& entry)
{
    BPath path;
    entry.GetPath(&path);
    documentRefusal why = documentRefusal::kNone;
    keyMapper* loaded = keyMapperFromDocument(document, &why);
    if (loaded != nullptr && path.InitCheck() == B_OK) {
        mApp.putKeyMapperInService(loaded);
        mKeyConfigPath = path;
        writePrefs();
    } else {
        // Refused: the live map and the current document stay as they were.
        delete loaded;
        if (why == documentRefusal::kNone)
            why = documentRefusal::kCannotRead;
    }
    return why;
}

// [SECTION] Window configuration documents

void DocumentKeeper::initSaveWindowConfig()
{
    for (int32 i = 0; i < mApp.iLZuffWindows.CountItems(); i++) {
        windowRecord* record = static_cast<windowRecord*>(mApp.iLZuffWindows.ItemAt(i));
        record->iBArchived = false;
        BMessage request(kMsgArchiveRequest);
        mApp.postToWindow(record->iWindow, &request);
    }
}

void DocumentKeeper::saveZuffWindowConfig(BMessage* message)
{
    void* window = nullptr;
    if (message->FindPointer("zuffWindow", &window) == B_OK) {
        for (int32 i = 0; i < mApp.iLZuffWindows.CountItems(); i++) {
            windowRecord* record = static_cast<windowRecord*>(mApp.iLZuffWindows.ItemAt(i));
            if (record->iWindow != window)
                continue;
            record->iMArchive = *message;
            record->iBArchived = true;
        }
    }
    for (int32 i = 0; i < mApp.iLZuffWindows.CountItems(); i++)
        if (!static_cast<windowRecord*>(mApp.iLZuffWindows.ItemAt(i))->iBArchived)
            return;

    offerWindowConfigSavePanel();
}

void DocumentKeeper::offerWindowConfigSavePanel()
{
    offerDocumentPanel(mApp.iFpSaveWindowConfig, B_SAVE_PANEL, "saveFor", "WindowConfig",
                       &DocumentKeeper::getWindowConfigDir);
}

bool DocumentKeeper::writeWindowConfig(BMessage* message)
{
    entry_ref directory;
    const char* name = nullptr;
    if (message->FindRef("directory", &directory) != B_OK ||
        message->FindString("name", &name) != B_OK || !isLeafName(name))
        return false;
    BPath path(directory.path().c_str(), name);
    if (path.InitCheck() != B_OK)
        return false;

    BMessage document(kMsgWindowConfig);
    for (int32 i = 0; i < mApp.iLZuffWindows.CountItems(); i++) {
        windowRecord* record = static_cast<windowRecord*>(mApp.iLZuffWindows.ItemAt(i));
        if (record->iBArchived)
            document.AddMessage("zuffWindow", &record->iMArchive);
    }
    if (mApp.iControlWindow != nullptr) {
        // The frame may be read from any thread; the panel's lock is not needed.
        BRect panel = mApp.iControlWindow->Frame();
        document.AddInt32("zuffControlWindowX", static_cast<int32>(panel.left));
        document.AddInt32("zuffControlWindowY", static_cast<int32>(panel.top));
    }

    // A failed write leaves the file there as it was, and the current document too.
    status_t written = replace_file(path.Path(), document);
    if (written != B_OK) {
        saveFailed(path.Path(), written, "WindowConfig");
        return false;
    }
    mWindowConfigPath = path;
    writePrefs();
    return true;
}

void DocumentKeeper::initLoadWindowConfig()
{
    offerDocumentPanel(mApp.iFpLoadWindowConfig, B_OPEN_PANEL, "openFor", "WindowConfig",
                       &DocumentKeeper::getWindowConfigDir);
}

bool DocumentKeeper::loadWindowConfig(BMessage* document)
{
    // Any other message would close every window and open none.
    if (windowConfigRefusal(*document) != documentRefusal::kNone)
        return false;
    // Windows that refuse to close stay; the document's windows open beside them.
    mApp.closeZuffWindows();

    BRect screen = display_link().screenFrame();
    for (BMessage& archive :
         windowArchivesToOpen(*document, screen, mApp.getCurrentRm(), mApp.iKeyMapper))
        mApp.newZuffWindow(new zuffWindow(&archive));

    BPoint corner;
    if (mApp.iControlWindow != nullptr &&
        documentPanelCorner(*document, mApp.iControlWindow->Frame(), screen, &corner)) {
        BMessage move(B_WINDOW_MOVE_TO);
        move.AddPoint("data", corner);
        mApp.postIfAlive(mApp.iControlWindow, &move);
    }
    return true;
}

bool DocumentKeeper::getWindowConfigDir(BPath& out)
{
    if (mWindowConfigPath.InitCheck() == B_OK && mWindowConfigPath.GetParent(&out) == B_OK &&
        out.InitCheck() == B_OK)
        return true;
    return find_directory(B_USER_DATA_DIRECTORY, &out, false) == B_OK &&
           out.Append(ownFiles::kWindowConfigs) == B_OK && out.InitCheck() == B_OK;
}
