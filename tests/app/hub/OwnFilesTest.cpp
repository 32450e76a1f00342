// The temporary files that saves cut short leave in the game's own places, removed at start.
#include "app/OwnFiles.h"

#include "ScratchDirectory.h"
#include "ScratchHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

enum class Kind
{
    kFile,
    kFolder,
    kLink, // to a file outside the places, as old as the case
};

struct Case
{
    const char* what;
    std::string path;
    Kind kind;
    time_t secondsBeforeStart; // of its modification; negative: after the start
    bool goes;
};

void makeAged(const std::string& path, time_t modified)
{
    const timespec times[2] = {{modified, 0}, {modified, 0}};
    ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW)) << path;
}

class OwnFilesTest : public ::testing::Test
{
protected:
    // The folders as the player finds them.
    void SetUp() override
    {
        for (const std::string& folder : {mKeys, mLayouts, mScores, mOptions})
            std::filesystem::create_directories(folder);
    }

    ScopedScratchHome mHome;
    ScratchDirectory mElsewhere;
    const std::string mSettings = std::string(std::getenv("XDG_CONFIG_HOME")) + "/";
    const std::string mOptions = mSettings + "quellorbs/";
    const std::string mData = std::string(std::getenv("XDG_DATA_HOME")) + "/quellorbs";
    const std::string mKeys = mData + "/Key Configs/";
    const std::string mLayouts = mData + "/Window Configs/";
    const std::string mScores = mData + "/Scores/";
};

TEST_F(OwnFilesTest, TemporaryFilesLeftBeforeTheStart_GoFromTheGamesPlaces_EverythingElseStays)
{
    const time_t hour = 3600;
    const Case cases[] = {
        {"a key document's", mKeys + ".My keys.0a1b2c", Kind::kFile, hour, true},
        {"a layout's", mLayouts + ".Two windows.ffffff", Kind::kFile, hour, true},
        {"a score record's", mScores + ".99750.123abc", Kind::kFile, hour, true},
        {"the settings file's", mSettings + ".Quellorbs_Settings.00af3c", Kind::kFile, hour, true},
        {"one of a document's name with dots", mKeys + ".a.b.c.000000", Kind::kFile, hour, true},
        {"a document", mKeys + "My keys", Kind::kFile, hour, false},
        {"five digits", mKeys + ".My keys.0a1b2", Kind::kFile, hour, false},
        {"seven digits", mKeys + ".My keys.0a1b2c3", Kind::kFile, hour, false},
        {"a letter past f", mKeys + ".My keys.0a1b2g", Kind::kFile, hour, false},
        {"capital digits", mKeys + ".My keys.0A1B2C", Kind::kFile, hour, false},
        {"no dot first", mKeys + "My keys.0a1b2c", Kind::kFile, hour, false},
        {"no name", mKeys + "..0a1b2c", Kind::kFile, hour, false},
        {"a folder", mKeys + ".Folder.0a1b2c", Kind::kFolder, hour, false},
        {"a link", mLayouts + ".Linked.0a1b2c", Kind::kLink, hour, false},
        {"another program's beside the settings", mSettings + ".other.rc.0a1b2c", Kind::kFile, hour,
         false},
        {"a longer name beside the settings", mSettings + ".Quellorbs_Settings2.0a1b2c",
         Kind::kFile, hour, false},
        {"the options file's", mOptions + ".options.c0ffee", Kind::kFile, hour, true},
        {"another file's beside the options", mOptions + ".notes.c0ffee", Kind::kFile, hour, false},
        {"in the data folder itself", mData + "/.Loose.0a1b2c", Kind::kFile, hour, false},
        {"in the home", mHome.path() + "/.profile.0a1b2c", Kind::kFile, hour, false},
        {"written after the start", mScores + ".99000.aaaaaa", Kind::kFile, -5, false},
        {"written moments before the start, maybe by another copy", mLayouts + ".Busy.bbbbbb",
         Kind::kFile, 5, false},
    };
    const time_t start = std::time(nullptr);
    int going = 0;
    for (const Case& c : cases) {
        const time_t modified = start - c.secondsBeforeStart;
        switch (c.kind) {
        case Kind::kFile:
            std::ofstream(c.path) << "bytes";
            break;
        case Kind::kFolder:
            ASSERT_EQ(0, mkdir(c.path.c_str(), 0755));
            break;
        case Kind::kLink: {
            const std::string target = mElsewhere.file("target");
            std::ofstream(target) << "bytes";
            makeAged(target, modified);
            ASSERT_EQ(0, symlink(target.c_str(), c.path.c_str()));
            break;
        }
        }
        makeAged(c.path, modified);
        going += c.goes ? 1 : 0;
    }

    EXPECT_EQ(going, removeLeftoverTemporaries(start));
    for (const Case& c : cases) {
        struct stat info;
        EXPECT_EQ(!c.goes, lstat(c.path.c_str(), &info) == 0) << c.what << ": " << c.path;
    }
    EXPECT_TRUE(std::filesystem::exists(mElsewhere.file("target")));
}

TEST_F(OwnFilesTest, FoldersNotMadeYet_NothingIsMadeAndNothingFails)
{
    std::filesystem::remove_all(mData);
    EXPECT_EQ(0, removeLeftoverTemporaries(std::time(nullptr)));
    EXPECT_FALSE(std::filesystem::exists(mData));
}

} // namespace
