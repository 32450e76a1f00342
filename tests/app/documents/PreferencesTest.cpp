// The settings file: what a start makes of it, and what each change of document writes.
#include "DocumentApp.h"

#include "controls/keyMapper.h"
#include "platform/app/AppDefs.h"
#include "platform/app/Message.h"
#include "platform/support/EntryRef.h"
#include "protocol/MessageCodes.h"

#include "ScratchHome.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace {

// The one window, 350 by 350, that the cases below expect whenever no window document could be
// loaded.
const BRect kDefaultFrame(200, 50, 550, 400);

// What a map does: its keys in mapping order, each with its command, as text. (The bytes
// of an archive after the end of the key list are not part of the map.)
std::string keysOf(keyMapper& keys)
{
    // The map is read from its own archive: iCKeysUsed gives the order, and keyCommand gives the
    // command of each key. Key 65 with command 3 would add "65:3 ". An archive without the field
    // gives an empty string.
    BMessage archive;
    keys.Archive(&archive, true);
    const void* data = nullptr;
    ssize_t size = 0;
    std::string map;
    if (archive.FindData("iCKeysUsed", B_ANY_TYPE, &data, &size) != B_OK)
        return map;
    // Read as unsigned, so that a key code above 127 prints as a positive number. The list ends at
    // the first zero byte or at the end of the field, whichever comes first.
    const unsigned char* used = static_cast<const unsigned char*>(data);
    for (ssize_t i = 0; i < size && used[i] != 0; i++)
        map += std::to_string(used[i]) + ":" + std::to_string(keys.keyCommand(used[i])) + " ";
    return map;
}

std::string defaultKeys()
{
    keyMapper keys;
    keys.setDefaults();
    return keysOf(keys);
}

// A key configuration document: the default keys but one, with the code 0.
std::string keyDocument()
{
    // One key is missing on purpose. Were the document equal to the defaults, a test could not
    // tell a loaded document from one that was ignored.
    keyMapper keys;
    keys.setDefaults();
    // Takes out the lowest key code that has a command and stops there. Code 0 is passed over
    // because it ends the key list.
    for (int key = 1; key < 256; key++)
        if (keys.keyCommand(static_cast<unsigned char>(key)) != 0) {
            keys.removeKey(static_cast<char>(key));
            break;
        }
    BMessage document(0);
    keys.Archive(&document, true);
    return flattened(document);
}

// Holds just class, frame and view bounds for each window. The bounds are the frame moved to the
// origin: (20, 30, 320, 280) gives (0, 0, 300, 250). The windows share one field name, so their
// order in the vector is their index in the document.
std::string windowDocument(std::vector<BRect> frames)
{
    BMessage document(kMsgWindowConfig);
    for (BRect frame : frames) {
        BMessage view;
        view.AddString("class", "zuffView");
        view.AddRect("Bounds", BRect(0, 0, frame.Width(), frame.Height()));
        BMessage window;
        window.AddString("class", "zuffWindow");
        window.AddRect("Frame", frame);
        window.AddMessage("iZv", &view);
        document.AddMessage("zuffWindow", &window);
    }
    return flattened(document);
}

// An empty argument leaves its field out altogether, so two empty strings give a valid settings
// message without fields.
std::string settingsNaming(const std::string& windows, const std::string& keys)
{
    BMessage settings(kMsgSettings);
    if (!windows.empty())
        settings.AddString("WindowConfig", windows.c_str());
    if (!keys.empty())
        settings.AddString("KeyConfig", keys.c_str());
    return flattened(settings);
}

// What the save panel sends when the player saves the key map as name in folder; returns
// once the application has handled it.
void requestKeySave(DocumentApp& game, const std::string& folder, const char* name)
{
    BMessage save(B_SAVE_REQUESTED);
    save.AddString("saveFor", "keyMapper");
    // The folder is split at its last slash into parent and leaf, so "/tmp/home" becomes "/tmp"
    // and "home". The path must therefore not end in a slash.
    entry_ref directory(folder.substr(0, folder.rfind('/')).c_str(),
                        folder.substr(folder.rfind('/') + 1).c_str());
    save.AddRef("directory", &directory);
    save.AddString("name", name);
    game.post(&save);
    game.sync();
}

class PreferencesTest : public ::testing::Test
{
protected:
    // Held by pointer so that a test with several cases can put a new home in its place between
    // them.
    std::unique_ptr<ScratchHome> home = std::make_unique<ScratchHome>();
};

TEST_F(PreferencesTest, EachSettingsFile_GivesItsKeysWindowsAndPaths)
{
    struct Case
    {
        const char* what;
        // Files to write: "settings" stands for the settings file, others lie in the home.
        std::vector<std::pair<std::string, std::string>> files;
        bool read;
        bool documentKeys; // the map of the key document, else the default keys
        std::vector<BRect> frames;
        const char* windowPath; // relative to the home, "" when unset
        const char* keyPath;
        // What standard error says after "quellorbs: " and the file's path; null for nothing.
        const char* line = nullptr;
    };
    const char* const settingsRefused =
        ": damaged; starting with the default keys and one game window";
    const std::string keys = keyDocument();
    const std::string twoWindows =
        windowDocument({BRect(20, 30, 320, 280), BRect(400, 300, 700, 600)});
    auto named = [&](const char* windows, const char* keyDoc) {
        auto path = [&](const char* leaf) {
            return leaf[0] == '\0' ? std::string() : home->path() + "/" + leaf;
        };
        return settingsNaming(path(windows), path(keyDoc));
    };
    std::string padded = named("", "keys");
    std::string exactly4096 = padded + std::string(4096 - padded.size(), '\0');
    std::string justUnder = padded + std::string(4095 - padded.size(), '\0');

    const Case cases[] = {
        {"no settings file", {}, false, false, {kDefaultFrame}, "", ""},
        {"an empty file",
         {{"settings", ""}},
         false,
         false,
         {kDefaultFrame},
         "",
         "",
         settingsRefused},
        {"not a message",
         {{"settings", std::string(100, 'q')}},
         false,
         false,
         {kDefaultFrame},
         "",
         "",
         settingsRefused},
        {"a truncated message",
         {{"settings", padded.substr(0, padded.size() - 5)}},
         false,
         false,
         {kDefaultFrame},
         "",
         "",
         settingsRefused},
        {"exactly 4096 bytes, a valid message first",
         {{"settings", exactly4096}, {"keys", keys}},
         false,
         false,
         {kDefaultFrame},
         "",
         "",
         settingsRefused},
        {"4095 bytes, a valid message first",
         {{"settings", justUnder}, {"keys", keys}},
         true,
         true,
         {kDefaultFrame},
         "",
         "keys"},
        {"no fields", {{"settings", named("", "")}}, true, false, {kDefaultFrame}, "", ""},
        {"only a valid key document",
         {{"settings", named("", "keys")}, {"keys", keys}},
         true,
         true,
         {kDefaultFrame},
         "",
         "keys"},
        {"a key document that is gone",
         {{"settings", named("", "keys")}},
         true,
         false,
         {kDefaultFrame},
         "",
         "keys",
         "/keys: there is no such file; using the default keys"},
        {"a key document that is no message",
         {{"settings", named("", "keys")}, {"keys", "rubbish"}},
         true,
         false,
         {kDefaultFrame},
         "",
         "keys",
         "/keys: not a key configuration; using the default keys"},
        {"a key document cut short",
         {{"settings", named("", "keys")}, {"keys", keys.substr(0, keys.size() - 9)}},
         true,
         false,
         {kDefaultFrame},
         "",
         "keys",
         "/keys: damaged; using the default keys"},
        {"a key document that is a window document",
         {{"settings", named("", "keys")}, {"keys", twoWindows}},
         true,
         false,
         {kDefaultFrame},
         "",
         "keys",
         "/keys: not a key configuration; using the default keys"},
        {"a window document that is gone, a valid key document",
         {{"settings", named("windows", "keys")}, {"keys", keys}},
         true,
         true,
         {kDefaultFrame},
         "windows",
         "keys",
         "/windows: there is no such file; opening one game window"},
        // Taken for a layout, it would close every window and open none, at every start.
        {"a window document that is a key document",
         {{"settings", named("windows", "keys")}, {"keys", keys}, {"windows", keys}},
         true,
         true,
         {kDefaultFrame},
         "windows",
         "keys",
         "/windows: not a window configuration; opening one game window"},
        {"both documents",
         {{"settings", named("windows", "keys")}, {"keys", keys}, {"windows", twoWindows}},
         true,
         true,
         {BRect(20, 30, 320, 280), BRect(400, 300, 700, 600)},
         "windows",
         "keys"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* leaf : {"keys", "windows"})
            std::remove((home->path() + "/" + leaf).c_str());
        std::remove(settingsFile().c_str());
        for (const auto& file : c.files) {
            writeFile(file.first == "settings" ? settingsFile() : home->path() + "/" + file.first,
                      file.second);
        }
        testing::internal::CaptureStderr();
        auto started = std::make_unique<DocumentApp>();
        std::string said = testing::internal::GetCapturedStderr();
        if (c.line == nullptr) {
            EXPECT_EQ(std::string::npos, said.find("quellorbs: ")) << said;
        } else {
            std::string expected = std::string("quellorbs: ") +
                                   (c.line == settingsRefused ? settingsFile() : home->path()) +
                                   c.line + "\n";
            EXPECT_NE(std::string::npos, said.find(expected)) << said;
        }
        DocumentApp& game = *started;
        EXPECT_EQ(c.read, game.loadedPrefs());
        std::vector<BRect> frames = game.windowFrames();
        ASSERT_EQ(c.frames.size(), frames.size());
        for (size_t i = 0; i < frames.size(); i++)
            EXPECT_TRUE(sameFrame(c.frames[i], frames[i])) << i;
        std::string live;
        game.locked([&] { live = keysOf(*game.app().iKeyMapper); });
        if (c.documentKeys) {
            BMessage document;
            document.Unflatten(keys.data(), static_cast<ssize_t>(keys.size()));
            keyMapper fromDocument(&document);
            EXPECT_EQ(keysOf(fromDocument), live);
        } else {
            EXPECT_EQ(defaultKeys(), live);
        }
        auto expectedPath = [&](const char* leaf) {
            return leaf[0] == '\0' ? std::string() : home->path() + "/" + leaf;
        };
        EXPECT_EQ(expectedPath(c.windowPath), game.windowConfigPath());
        EXPECT_EQ(expectedPath(c.keyPath), game.keyConfigPath());
        // A start writes nothing.
        EXPECT_EQ(c.files.empty() || c.files.front().first != "settings" ? ""
                                                                         : c.files.front().second,
                  readFile(settingsFile()));
    }
}

TEST_F(PreferencesTest, Start_MakesTheDocumentFolders)
{
    DocumentApp game;
    struct stat info;
    EXPECT_EQ(0, stat(windowConfigFolder().c_str(), &info));
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The key folder lies beside the window folder, so its path comes from replacing what follows
    // the last slash: ".../Window Configs" becomes ".../Key Configs".
    std::string keyFolder = windowConfigFolder();
    keyFolder.replace(keyFolder.rfind('/') + 1, std::string::npos, "Key Configs");
    EXPECT_EQ(0, stat(keyFolder.c_str(), &info));
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

TEST_F(PreferencesTest, WrittenSettings_HoldThePathsWholeAndInOrder)
{
    struct Case
    {
        const char* what;
        const char* windows;
        const char* keys;
        // The field names expected in the file, in the order in which they are stored.
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"neither set", nullptr, nullptr, {}},
        {"windows only", "/a/b/Window Configs/mine", nullptr, {"WindowConfig"}},
        {"both",
         "/a/b/Window Configs/mine",
         "/x/Key Configs/fast keys",
         {"WindowConfig", "KeyConfig"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new home for each case, so that paths recorded by the case before are not loaded by
        // this start.
        home = std::make_unique<ScratchHome>();
        DocumentApp game;
        // The paths are set directly, without a save request, and under the lock because the loop
        // is already running on its own thread.
        game.locked([&] {
            if (c.windows != nullptr)
                game.app().iPathWindowConfig.SetTo(c.windows);
            if (c.keys != nullptr)
                game.app().iPathKeyConfig.SetTo(c.keys);
            game.app().writePrefs();
        });
        std::string bytes = readFile(settingsFile());
        BMessage settings;
        ASSERT_EQ(B_OK, settings.Unflatten(bytes.data(), static_cast<ssize_t>(bytes.size())));
        EXPECT_EQ(kMsgSettings, settings.what);
        // Equal sizes show that the file ends where the message ends, with no bytes left over
        // behind it.
        EXPECT_EQ(static_cast<ssize_t>(bytes.size()), settings.FlattenedSize());
        std::vector<std::string> names;
        for (int32 i = 0; i < settings.CountNames(B_ANY_TYPE); i++) {
            const char* name = nullptr;
            type_code type = 0;
            settings.GetInfo(B_ANY_TYPE, i, &name, &type);
            names.push_back(name);
        }
        EXPECT_EQ(c.names, names);
        const char* path = nullptr;
        if (c.windows != nullptr && settings.FindString("WindowConfig", &path) == B_OK) {
            EXPECT_STREQ(c.windows, path);
        }
        if (c.keys != nullptr && settings.FindString("KeyConfig", &path) == B_OK) {
            EXPECT_STREQ(c.keys, path);
        }
    }
}

TEST_F(PreferencesTest, SettingsTooLongToReadBack_OldFileKept)
{
    DocumentApp game;
    game.locked([&] {
        game.app().iPathKeyConfig.SetTo("/short");
        game.app().writePrefs();
    });
    // The old content must not be empty, or the comparison at the end would also hold if no file
    // had ever been written.
    std::string before = readFile(settingsFile());
    ASSERT_FALSE(before.empty());
    game.locked([&] {
        // Two paths that each fit, but not both in one file the next start would read.
        game.app().iPathWindowConfig.SetTo(("/" + std::string(2100, 'w')).c_str());
        // Each path is 2101 characters long, so together they take 4202, which is past the 4095
        // bytes that a start still reads. One of them alone would fit.
        game.app().iPathKeyConfig.SetTo(("/" + std::string(2100, 'k')).c_str());
        // Had a long path been refused, the settings would come out short and the test would never
        // reach the limit.
        ASSERT_EQ(B_OK, game.app().iPathWindowConfig.InitCheck());
        ASSERT_EQ(B_OK, game.app().iPathKeyConfig.InitCheck());
        game.app().writePrefs();
    });
    EXPECT_EQ(before, readFile(settingsFile()));
}

TEST_F(PreferencesTest, KeyDocumentSaveRequest_RecordsTheChosenPath)
{
    DocumentApp game;
    std::string folder = home->path();
    requestKeySave(game, folder, "my keys");
    // The path is checked twice: here in the running application, and below in the settings file
    // that the next start would read.
    EXPECT_EQ(folder + "/my keys", game.keyConfigPath());
    BMessage settings;
    std::string bytes = readFile(settingsFile());
    ASSERT_EQ(B_OK, settings.Unflatten(bytes.data(), static_cast<ssize_t>(bytes.size())));
    const char* path = nullptr;
    ASSERT_EQ(B_OK, settings.FindString("KeyConfig", &path));
    EXPECT_EQ(folder + "/my keys", path);
}

TEST_F(PreferencesTest, SettingsFileCannotBeWritten_TheDocumentIsSavedAndNothingElseIsLost)
{
    struct Case
    {
        const char* what;
        bool settingsFolderIsAFile; // else a folder stands where the settings file goes
    };
    const Case cases[] = {
        {"the settings folder is a file", true},
        {"a folder has the settings file's name", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        home = std::make_unique<ScratchHome>();
        // The path of whatever blocks the settings file. It is checked again at the end, since the
        // failed write must not remove or replace it.
        std::string inTheWay;
        if (c.settingsFolderIsAFile) {
            // With XDG_CONFIG_HOME pointing at a plain file, no settings folder can exist below
            // it. The variable is set before the application is built, so that the start already
            // sees it.
            inTheWay = home->path() + "/config";
            writeFile(inTheWay, "not a folder");
            setenv("XDG_CONFIG_HOME", inTheWay.c_str(), 1);
        } else {
            // A directory cannot be opened for writing as a file. Here mkdir makes one level only,
            // so the folder above has to exist already.
            inTheWay = settingsFile();
            ASSERT_EQ(0, mkdir(inTheWay.c_str(), 0755));
        }
        DocumentApp game;
        std::string folder = home->path();
        requestKeySave(game, folder, "my keys");

        // The chosen path holds in the running application, and the key document itself is
        // written, even though the settings file cannot record either.
        EXPECT_EQ(folder + "/my keys", game.keyConfigPath());
        EXPECT_FALSE(readFile(folder + "/my keys").empty()) << "the key document was not saved";
        struct stat info;
        ASSERT_EQ(0, stat(inTheWay.c_str(), &info));
        if (c.settingsFolderIsAFile) {
            EXPECT_EQ("not a folder", readFile(inTheWay));
        } else {
            EXPECT_TRUE(S_ISDIR(info.st_mode));
        }
    }
}

} // namespace
