// Key configuration documents on real files, and the key cases of the hub.
#include "HubTestApp.h"

#include "Drain.h"
#include "KeyMapTables.h"
#include "ScratchDirectory.h"

#include "Eventually.h"

#include "controls/keyConfigWindow.h"
#include "controls/keyMapper.h"
#include "controls/keyPresets.h"
#include "platform/app/AppDefs.h"
#include "platform/app/Message.h"
#include "platform/interface/FilePanel.h"
#include "platform/storage/AppData.h"
#include "platform/storage/Entry.h"
#include "platform/storage/File.h"
#include "platform/storage/FindDirectory.h"
#include "protocol/MessageCodes.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kTitle = "Quellorbs! Key Config";

// A file that cannot be opened reads as an empty string, which the cases without a written
// document rely on.
std::string fileContent(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes)
{
    // The unnamed stream closes at the end of the statement, so the bytes are in the file before
    // the caller opens it.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The bytes a key configuration document of the map holds: its archive in one flattened
// message of code 0.
std::string documentBytes(const keyMapper& map)
{
    BMessage document(0);
    map.Archive(&document, true);
    std::vector<char> bytes(static_cast<size_t>(document.FlattenedSize()));
    document.Flatten(bytes.data(), static_cast<ssize_t>(bytes.size()));
    return std::string(bytes.begin(), bytes.end());
}

std::string flattened(const BMessage& message)
{
    std::vector<char> bytes(static_cast<size_t>(message.FlattenedSize()));
    message.Flatten(bytes.data(), static_cast<ssize_t>(bytes.size()));
    return std::string(bytes.begin(), bytes.end());
}

std::string documentBytes(BMessage& archive)
{
    // The code is part of the flattened bytes, so it is set to 0 as in a saved document. This
    // changes the caller's message.
    archive.what = 0;
    std::vector<char> bytes(static_cast<size_t>(archive.FlattenedSize()));
    archive.Flatten(bytes.data(), static_cast<ssize_t>(bytes.size()));
    return std::string(bytes.begin(), bytes.end());
}

class KeyConfigDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = std::make_unique<HubTestApp>();
        live = new keyMapper();
        live->setDefaults();
        BMessage handOver(kMsgKeyMap);
        handOver.AddPointer("keyMapper", live);
        app->newKeyMapper(&handOver);
        app->recordWindow(pretendWindow(1), 1);

        // A key configuration window without the stored layout: its title shows what the
        // application told it.
        BWindow* plain = new BWindow(BRect(27, 157, 550, 371), kTitle.c_str(), B_TITLED_WINDOW, 0);
        BMessage layout;
        plain->Archive(&layout, true);
        plain->Quit();
        window = new Drainable<keyConfigWindow>(&layout);
        app->iKeyConfigWindow = window;
        window->Show();
    }

    void TearDown() override
    {
        // Quitting a window needs its lock. The application's pointer is cleared before the
        // application goes, so that it cannot reach the window that has just quit.
        if (window->Lock())
            window->Quit();
        app->iKeyConfigWindow = nullptr;
        app.reset();
    }

    std::string title()
    {
        std::string text;
        // The window's thread may be changing the title, so it is copied under the lock. If the
        // lock fails, the result is empty.
        if (window->Lock()) {
            text = window->Title();
            window->Unlock();
        }
        return text;
    }

    void setTitle(const std::string& text)
    {
        if (window->Lock()) {
            window->SetTitle(text.c_str());
            window->Unlock();
        }
    }

    // The player's edit, handed over by the key configuration window with the message.
    keyMapper* handOver(uint32 what)
    {
        // Starts from the map now in service and puts 'F' on one more key, so the result differs
        // from the fixture's own map. The tests compare the returned address with iKeyMapper, as
        // the application takes over this very object instead of copying it.
        keyMapper* edited = new keyMapper(*app->iKeyMapper);
        edited->mapKey(0x3f, 'F');
        BMessage message(what);
        message.AddPointer("keyMapper", edited);
        app->MessageReceived(&message);
        return edited;
    }

    bool savePanelShowing() const
    {
        // The panel is made only when first needed, so the pointer may still be null.
        return app->iFpSaveKeyConfig != nullptr && app->iFpSaveKeyConfig->IsShowing();
    }

    // The file chosen in the key configuration open panel.
    void open(const std::string& path)
    {
        BMessage refs(B_REFS_RECEIVED);
        refs.AddString("openFor", "KeyConfig");
        entry_ref ref(path.substr(0, path.rfind('/')).c_str(),
                      path.substr(path.rfind('/') + 1).c_str());
        refs.AddRef("refs", &ref);
        app->RefsReceived(&refs);
    }

    ScratchDirectory scratch;
    std::unique_ptr<HubTestApp> app;
    keyMapper* live = nullptr;
    Drainable<keyConfigWindow>* window = nullptr;
};

TEST_F(KeyConfigDocumentTest, SaveFromWindowThenOpen_GivesTheSameMapAndNamesTheDocument)
{
    std::string path = scratch.file("Mine");
    app->iPathKeyConfig.SetTo(path.c_str());
    keyMapper* edited = handOver(kMsgSaveKeyConfig);

    EXPECT_EQ(edited, app->iKeyMapper);
    EXPECT_EQ(documentBytes(*edited), fileContent(path));
    EXPECT_FALSE(savePanelShowing());
    EXPECT_TRUE(eventually([&] { return title() == kTitle + " - Mine"; }));

    // Opened in a later session: a map of its own with the same keys.
    app->iKeyMapper = live;
    app->iPathKeyConfig.Unset();
    app->posts.clear();
    open(path);
    EXPECT_NE(edited, app->iKeyMapper);
    EXPECT_EQ(archivedTables(*edited), archivedTables(*app->iKeyMapper));
    EXPECT_STREQ(path.c_str(), app->iPathKeyConfig.Path());
    ASSERT_EQ(1u, app->posts.size());
    EXPECT_EQ(kMsgKeyMap, app->posts[0].what);
    EXPECT_EQ(app->iKeyMapper, app->posts[0].keys);
}

TEST_F(KeyConfigDocumentTest, SaveToPlaces_WritesWholeDocumentsOrSaysWhyAndOffersThePanelAgain)
{
    struct PlaceCase
    {
        const char* what;
        std::string existing; // the file there before, if any
        bool readOnly;        // no write permission for anyone, which holds for the superuser too
        bool folderMissing;
        bool folderInItsPlace;
        const char* reason; // null: written
        bool fileForFolder = false;
    };
    const PlaceCase cases[] = {
        {"a new file", "", false, false, false, nullptr},
        {"a longer file, left with no tail", std::string(10000, 'x'), false, false, false, nullptr},
        {"a file the player may not write", "keep", true, false, false, "The file is read-only."},
        {"a folder that is missing", "", false, true, false,
         "The folder it goes into does not exist."},
        {"a folder where the file would be", "", false, false, true,
         "A folder of that name stands in its place."},
        {"a file where its folder would be", "", false, true, false,
         "A file stands where its folder should be.", true},
    };
    const std::string before = scratch.file("Before");
    int index = 0;
    for (const PlaceCase& c : cases) {
        // Saved as the current document, and as a new name chosen in the save panel.
        for (bool saveAs : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (saveAs ? ", save as" : ", save"));
            std::string folder = scratch.file("place" + std::to_string(index++));
            if (!c.folderMissing) {
                ASSERT_EQ(0, mkdir(folder.c_str(), 0755));
            }
            if (c.fileForFolder)
                writeFile(folder, "not a folder");
            std::string path = folder + "/Keys";
            if (!c.existing.empty())
                writeFile(path, c.existing);
            if (c.readOnly)
                chmod(path.c_str(), 0444);
            if (c.folderInItsPlace) {
                ASSERT_EQ(0, mkdir(path.c_str(), 0755));
            }
            if (app->iFpSaveKeyConfig != nullptr)
                app->iFpSaveKeyConfig->Hide();
            app->alerts.clear();
            setTitle(kTitle);

            keyMapper* edited = nullptr;
            if (saveAs) {
                app->iPathKeyConfig.SetTo(before.c_str());
                edited = handOver(kMsgSaveKeyConfigAs);
                BMessage request(B_SAVE_REQUESTED);
                request.AddString("saveFor", "keyMapper");
                entry_ref directory(scratch.path().c_str(),
                                    folder.substr(folder.rfind('/') + 1).c_str());
                request.AddRef("directory", &directory);
                request.AddString("name", "Keys");
                app->iFpSaveKeyConfig->Hide();
                app->MessageReceived(&request);
            } else {
                app->iPathKeyConfig.SetTo(path.c_str());
                edited = handOver(kMsgSaveKeyConfig);
            }
            // The keys are in play, saved or not.
            EXPECT_EQ(edited, app->iKeyMapper);
            if (!c.folderInItsPlace) {
                EXPECT_EQ(c.reason == nullptr ? documentBytes(*edited) : c.existing,
                          fileContent(path));
            }
            if (c.fileForFolder) {
                EXPECT_EQ("not a folder", fileContent(folder));
            } else {
                // Nothing is left beside the document.
                int leftovers = 0;
                std::unique_ptr<FILE, int (*)(FILE*)> listing(
                    popen(("ls -A '" + folder + "' 2>/dev/null | wc -l").c_str(), "r"), pclose);
                ASSERT_EQ(1, fscanf(listing.get(), "%d", &leftovers));
                EXPECT_EQ(c.existing.empty() && c.reason != nullptr && !c.folderInItsPlace ? 0 : 1,
                          leftovers);
            }
            ASSERT_TRUE(drain(*window, window->markers));
            if (c.reason == nullptr) {
                EXPECT_TRUE(app->alerts.empty());
                EXPECT_FALSE(savePanelShowing());
                EXPECT_STREQ(path.c_str(), app->iPathKeyConfig.Path());
                EXPECT_EQ(kTitle + " - Keys", title()) << "the key window was not told";
                continue;
            }
            // Said, and the key window is not told of a save: it keeps its change.
            ASSERT_EQ(1u, app->alerts.size());
            EXPECT_EQ("\"Keys\" not saved", app->alerts[0].title);
            EXPECT_EQ(std::string("\"Keys\" could not be saved.\n\n") + c.reason,
                      app->alerts[0].text);
            EXPECT_EQ(kTitle, title()) << "the key window was told of a save that failed";
            EXPECT_STREQ((saveAs ? before : path).c_str(), app->iPathKeyConfig.Path());
            // Once the player has read why, another place may be chosen.
            EXPECT_FALSE(savePanelShowing());
            app->dismiss(app->alerts[0]);
            EXPECT_TRUE(savePanelShowing()) << "the save panel was not offered again";
        }
    }
}

TEST_F(KeyConfigDocumentTest, ShippedDocumentSaved_OffersTheSavePanelAwayFromThePresets)
{
    BPath presets;
    ASSERT_EQ(B_OK, find_app_data(kKeyPresetsFolder, &presets))
        << "no shipped key documents beside the test program";
    const std::string shipped = std::string(presets.Path()) + "/" + kLaptopKeysDocument;
    const std::string before = fileContent(shipped);
    ASSERT_FALSE(before.empty());
    open(shipped);
    ASSERT_EQ(shipped, app->iPathKeyConfig.Path());

    keyMapper* edited = handOver(kMsgSaveKeyConfig);
    EXPECT_EQ(edited, app->iKeyMapper);
    EXPECT_TRUE(savePanelShowing()) << "a plain save of a shipped document asked no name";
    EXPECT_EQ(before, fileContent(shipped)) << "the shipped document was written";
    entry_ref start;
    app->iFpSaveKeyConfig->GetPanelDirectory(&start);
    std::error_code error;
    EXPECT_FALSE(std::filesystem::equivalent(start.path(), presets.Path(), error))
        << "the save panel starts among the shipped documents";
}

// With no document path, a plain save has to behave like "save as". In both cases the edited map
// goes into service and out to the windows before a name is chosen.
TEST_F(KeyConfigDocumentTest, SaveWithoutDocumentOrSaveAs_OffersTheSavePanelAndWritesNothing)
{
    BPath data;
    ASSERT_EQ(B_OK, find_directory(B_USER_DATA_DIRECTORY, &data));
    for (uint32 what : {kMsgSaveKeyConfig, kMsgSaveKeyConfigAs}) {
        SCOPED_TRACE(what == kMsgSaveKeyConfig ? "save" : "save as");
        // The second round would otherwise find the panel of the first still showing.
        if (app->iFpSaveKeyConfig != nullptr)
            app->iFpSaveKeyConfig->Hide();
        keyMapper* edited = handOver(what);
        // The map is in service at once, whatever becomes of the panel.
        EXPECT_EQ(edited, app->iKeyMapper);
        ASSERT_FALSE(app->posts.empty());
        EXPECT_EQ(edited, app->posts.back().keys);
        ASSERT_TRUE(savePanelShowing());
        EXPECT_EQ(B_SAVE_PANEL, app->iFpSaveKeyConfig->PanelMode());
        // Nothing is made on disk for it, so the panel stays in a folder of its own.
        struct stat info;
        EXPECT_NE(0, stat((std::string(data.Path()) + "/Key Configs").c_str(), &info));
        entry_ref start;
        app->iFpSaveKeyConfig->GetPanelDirectory(&start);
        EXPECT_NE(std::string(data.Path()) + "/Key Configs", start.path());
        // The panel has to start in a folder that exists, which the default folder does not at
        // this point.
        EXPECT_EQ(0, stat(start.path().c_str(), &info));
    }
}

// Without a document the default folder is named; with one, the folder that holds it. The test
// needs XDG_DATA_HOME to be set in its environment.
TEST_F(KeyConfigDocumentTest, KeyConfigDirectory_IsTheDocumentsFolderOrTheDefaultFolder)
{
    BPath data;
    ASSERT_EQ(B_OK, find_directory(B_USER_DATA_DIRECTORY, &data));
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(nullptr, dataHome);
    EXPECT_EQ(std::string(dataHome) + "/quellorbs", data.Path());

    BPath folder;
    ASSERT_TRUE(app->getKeyConfigDir(folder));
    EXPECT_EQ(std::string(data.Path()) + "/Key Configs", folder.Path());

    app->iPathKeyConfig.SetTo(scratch.file("Elsewhere/Mine").c_str());
    // Only the folder is made. The document "Mine" itself never exists, so its path alone decides
    // the answer.
    ASSERT_TRUE(std::filesystem::create_directories(scratch.file("Elsewhere")));
    ASSERT_TRUE(app->getKeyConfigDir(folder));
    EXPECT_EQ(scratch.file("Elsewhere"), folder.Path());

    app->initOpenKeyConfig();
    ASSERT_NE(nullptr, app->iFpOpenKeyConfig);
    EXPECT_TRUE(app->iFpOpenKeyConfig->IsShowing());
    EXPECT_EQ(B_OPEN_PANEL, app->iFpOpenKeyConfig->PanelMode());
    entry_ref start;
    app->iFpOpenKeyConfig->GetPanelDirectory(&start);
    EXPECT_EQ(scratch.file("Elsewhere"), start.path());
}

TEST_F(KeyConfigDocumentTest, OpenedDocumentNotWhole_IsRefusedAndTheLiveMapStays)
{
    std::string before = scratch.file("Before");
    writeFile(before, documentBytes(*live));
    open(before);
    keyMapper* current = app->iKeyMapper;
    ASSERT_TRUE(eventually([&] { return title() == kTitle + " - Before"; }));

    auto archiveOf = [](const keyMapper& map) {
        BMessage archive;
        map.Archive(&archive, true);
        return archive;
    };
    BMessage withoutCommands = archiveOf(*live);
    withoutCommands.RemoveName("iCCommands");
    BMessage endless = archiveOf(*live);
    endless.ReplaceData("iCKeysUsed", B_RAW_TYPE, std::string(256, '\x48').data(), 256);
    const void* data = nullptr;
    ssize_t size = 0;
    BMessage liveArchive = archiveOf(*live);
    ASSERT_EQ(B_OK, liveArchive.FindData("iCCommands", B_RAW_TYPE, &data, &size));
    std::string commands(static_cast<const char*>(data), static_cast<size_t>(size));
    std::string foreign = commands;
    foreign[0x48] = '?';
    BMessage foreignCommand = archiveOf(*live);
    foreignCommand.ReplaceData("iCCommands", B_RAW_TYPE, foreign.data(), 256);
    // Fire moved to a key that the list does not hold.
    std::string moved = commands;
    moved[0x62] = 0;
    moved[0x3f] = 'F';
    BMessage unlisted = archiveOf(*live);
    unlisted.ReplaceData("iCCommands", B_RAW_TYPE, moved.data(), 256);
    std::string whole = documentBytes(*live);
    BMessage layout(kMsgWindowConfig);
    BMessage gameWindow(kMsgWindowArchive);
    gameWindow.AddRect("Frame", BRect(10, 10, 300, 300));
    layout.AddMessage("zuffWindow", &gameWindow);

    const char* const damaged = "This file is damaged.";
    const char* const notKeys = "This file is not a key configuration.";
    struct DamagedCase
    {
        const char* what;
        std::string bytes; // written as the file, unless gone
        const char* reason;
        bool told; // the others are told of the unchanged map (a message was read)
        bool gone = false;
    };
    const DamagedCase cases[] = {
        {"cut short", whole.substr(0, whole.size() / 2), damaged, false},
        {"empty", "", damaged, false},
        {"not a message", std::string(300, 'x'), notKeys, false},
        {"without commands", documentBytes(withoutCommands), damaged, true},
        {"a key list with no end", documentBytes(endless), damaged, true},
        {"a command that is none", documentBytes(foreignCommand), damaged, true},
        {"a command of a key not listed", documentBytes(unlisted), damaged, true},
        {"a window configuration", flattened(layout), notKeys, true},
        {"a file that is gone", "", "This file cannot be read.", false, true},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = scratch.file("Damaged");
        if (c.gone)
            std::remove(path.c_str());
        else
            writeFile(path, c.bytes);
        app->posts.clear();
        app->alerts.clear();
        open(path);
        EXPECT_EQ(current, app->iKeyMapper);
        EXPECT_STREQ(before.c_str(), app->iPathKeyConfig.Path());
        ASSERT_EQ(1u, app->alerts.size());
        EXPECT_EQ("\"Damaged\" not opened", app->alerts[0].title);
        EXPECT_EQ(std::string("\"Damaged\" could not be opened.\n\n") + c.reason,
                  app->alerts[0].text);
        EXPECT_EQ(nullptr, app->alerts[0].answer);
        if (c.told) {
            ASSERT_EQ(1u, app->posts.size());
            EXPECT_EQ(current, app->posts[0].keys);
        } else {
            EXPECT_TRUE(app->posts.empty());
        }
    }
    EXPECT_EQ(archivedTables(*live), archivedTables(*current));
    EXPECT_EQ(kTitle + " - Before", title());
}

TEST_F(KeyConfigDocumentTest, ShowKeyConfigWindow_WithoutDocument_NamesItNew)
{
    app->showKeyConfigWindow();
    EXPECT_TRUE(eventually([&] { return title() == kTitle + " - New"; }));
    // The working copy belongs to the running window, so it is compared under the lock. It has to
    // be a separate object with equal tables, or edits in the window would change the map in
    // service.
    ASSERT_TRUE(window->Lock());
    EXPECT_NE(live, window->workingCopy());
    EXPECT_EQ(archivedTables(*live), archivedTables(*window->workingCopy()));
    window->Unlock();
}

} // namespace
