/*
 * Checks the list behind a file panel: which entries of a folder it shows and in what order, which
 * one is selected, and what may be chosen or saved. The fixture fills a scratch folder before each
 * test, a test points a model at it with SetFolder, and the helpers turn the listing and the
 * selection into names that can be compared. Selections are indexes into the listing with -1 for
 * none, so they hold only until the folder is read again.
 */
#include "platform/storage/FilePanelModel.h"

#include "platform/storage/StorageDefs.h"

#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A folder as a player keeps one: files and folders in mixed case, hidden entries, a
// link to a folder and a broken link.
class FilePanelModelTest : public ::testing::Test
{
protected:
    // Folders come before files because "Window Configs/w1" needs its folder. A fatal failure in
    // here keeps the test body from running on a half-made folder.
    void SetUp() override
    {
        for (const char* folder : {"Window Configs", "alpha", "Zeta", ".hidden-folder"})
            ASSERT_EQ(0, mkdir(scratch.file(folder).c_str(), 0755));
        for (const char* file : {"beta.kc", "Alpha.kc", "zulu", ".hidden", "Window Configs/w1"})
            std::ofstream(scratch.file(file)) << "x";
        ASSERT_EQ(0, symlink(scratch.file("alpha").c_str(), scratch.file("linked").c_str()));
        // The target is never made, so this link can be listed but not followed.
        ASSERT_EQ(0, symlink("nowhere", scratch.file("broken").c_str()));
    }

    // Folders get a trailing slash, so one comparison covers names, order and kind together.
    std::vector<std::string> shown(const FilePanelModel& model) const
    {
        std::vector<std::string> names;
        for (const FilePanelModel::Entry& entry : model.Entries())
            names.push_back(entry.name + (entry.isFolder ? "/" : ""));
        return names;
    }

    // Gives an empty string when nothing is selected, which no entry can be called.
    std::string selectedName(const FilePanelModel& model) const
    {
        int32 index = model.Selection();
        return index < 0 ? "" : model.Entries()[index].name;
    }

    ScratchDirectory scratch;
};

TEST_F(FilePanelModelTest, Listing_FoldersFirstEachSortedByNameHiddenLeftOut)
{
    FilePanelModel model;
    ASSERT_EQ(B_OK, model.SetFolder(scratch.path()));
    // Case is ignored in sorting: by plain byte values "Window Configs" and "Zeta" would come
    // before "alpha". The link to a folder is sorted among the folders, the broken link among the
    // files.
    const std::vector<std::string> expected = {"alpha/",   "linked/", "Window Configs/", "Zeta/",
                                               "Alpha.kc", "beta.kc", "broken",          "zulu"};
    EXPECT_EQ(expected, shown(model));
    EXPECT_EQ(-1, model.Selection());
}

TEST_F(FilePanelModelTest, IntoAndUp_ReturnsToTheParentWithTheFolderCameFromSelected)
{
    FilePanelModel model;
    ASSERT_EQ(B_OK, model.SetFolder(scratch.path()));
    ASSERT_TRUE(model.SelectName("Window Configs"));
    ASSERT_EQ(B_OK, model.EnterFolder(model.Selection()));
    EXPECT_EQ(scratch.file("Window Configs"), model.Folder());
    EXPECT_EQ(std::vector<std::string>{"w1"}, shown(model));
    // The reference splits the folder into its parent and its own name, the same form as for an
    // entry.
    EXPECT_EQ(entry_ref(scratch.path().c_str(), "Window Configs"), model.FolderRef());

    ASSERT_EQ(B_OK, model.GoUp());
    EXPECT_EQ(scratch.path(), model.Folder());
    // Going up selects the folder just left, so entering the selection again would lead straight
    // back.
    EXPECT_EQ("Window Configs", selectedName(model));

    // A file is not entered, and the folder stays.
    ASSERT_TRUE(model.SelectName("zulu"));
    EXPECT_EQ(B_BAD_VALUE, model.EnterFolder(model.Selection()));
    EXPECT_EQ(scratch.path(), model.Folder());
}

TEST_F(FilePanelModelTest, Root_HasNoParentAndNamesItself)
{
    FilePanelModel model;
    ASSERT_EQ(B_OK, model.SetFolder("/"));
    EXPECT_EQ(B_ENTRY_NOT_FOUND, model.GoUp());
    EXPECT_EQ("/", model.Folder());
    // Only the first character is compared, so the test leaves open how the root is divided into
    // directory and name.
    EXPECT_EQ("/", model.FolderRef().path().substr(0, 1));
}

TEST_F(FilePanelModelTest, BadFolders_AreRefusedAndTheListingShownStays)
{
    FilePanelModel model;
    ASSERT_EQ(B_OK, model.SetFolder(scratch.path()));
    ASSERT_TRUE(model.SelectName("beta.kc"));
    // Taken before the loop and compared after every refusal. All rows share one model, so a
    // refusal that damaged its state would also show in the rows after it.
    const std::vector<std::string> before = shown(model);
    struct Case
    {
        const char* what;
        std::string path;
        status_t expected;
    };
    const Case cases[] = {
        {"missing", scratch.file("missing"), B_ENTRY_NOT_FOUND},
        {"a file", scratch.file("zulu"), B_NOT_A_DIRECTORY},
        {"a broken link", scratch.file("broken"), B_ENTRY_NOT_FOUND},
        {"empty", "", B_BAD_VALUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, model.SetFolder(c.path));
        EXPECT_EQ(scratch.path(), model.Folder());
        EXPECT_EQ(before, shown(model));
        EXPECT_EQ("beta.kc", selectedName(model));
    }
}

TEST_F(FilePanelModelTest, LinkedFolderAndDotDot_LandInTheRealFolder)
{
    FilePanelModel model;
    ASSERT_EQ(B_OK, model.SetFolder(scratch.file("linked")));
    // Folder gives the resolved location and not the path asked for. The comparison therefore
    // needs a scratch path that has no links in it.
    EXPECT_EQ(scratch.file("alpha"), model.Folder());
    // Going up from "alpha" and into "Zeta" leaves just "Zeta"; the dots do not stay in the
    // reported path.
    ASSERT_EQ(B_OK, model.SetFolder(scratch.file("alpha/../Zeta/.")));
    EXPECT_EQ(scratch.file("Zeta"), model.Folder());
}

TEST_F(FilePanelModelTest, MovingTheSelection_StopsAtTheEnds)
{
    FilePanelModel model;
    ASSERT_EQ(B_OK, model.SetFolder(scratch.path()));
    // The fixture shows eight entries, so last is 7.
    const int32 last = model.CountEntries() - 1;
    struct Case
    {
        int32 from; // -1: nothing selected
        int32 delta;
        int32 expected;
    };
    // Moves are clamped and do not wrap: from 2 by -5 would be -3 and becomes 0, from 2 by 100
    // becomes 7. With nothing selected the direction picks the end to start from, the first entry
    // going down and the last going up.
    const Case cases[] = {{-1, 1, 0},      {-1, -1, last}, {0, -1, 0},     {0, 1, 1},
                          {last, 1, last}, {2, -5, 0},     {2, 100, last}, {3, 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " by " + std::to_string(c.delta));
        model.Select(c.from);
        model.MoveSelection(c.delta);
        EXPECT_EQ(c.expected, model.Selection());
    }
    // "Zeta" has no entries, so there is no index to clamp to and the selection has to stay at -1.
    FilePanelModel empty;
    ASSERT_EQ(B_OK, empty.SetFolder(scratch.file("Zeta")));
    empty.MoveSelection(1);
    EXPECT_EQ(-1, empty.Selection());
}

TEST_F(FilePanelModelTest, Refresh_SeesNewEntriesAndKeepsTheSelectedName)
{
    FilePanelModel model;
    ASSERT_EQ(B_OK, model.SetFolder(scratch.path()));
    ASSERT_TRUE(model.SelectName("beta.kc"));
    // The new file sorts before "Alpha.kc" and pushes "beta.kc" from index 5 to 6. A refresh that
    // kept the index would end up on "Alpha.kc", so the selection has to be found again by name.
    std::ofstream(scratch.file("aaa")) << "x";
    ASSERT_EQ(B_OK, model.Refresh());
    EXPECT_EQ("beta.kc", selectedName(model));
    EXPECT_TRUE(model.Exists("aaa"));
    EXPECT_EQ(model.RefAt(model.Selection()), entry_ref(scratch.path().c_str(), "beta.kc"));
}

TEST_F(FilePanelModelTest, ChoosableEntries_FollowTheNodeFlavors)
{
    struct Case
    {
        uint32 flavors;
        bool file;
        bool folder;
    };
    // No flavor at all counts as files only, the same as B_FILE_NODE.
    const Case cases[] = {{0, true, false},
                          {B_FILE_NODE, true, false},
                          {B_DIRECTORY_NODE, false, true},
                          {B_ANY_NODE, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flavors);
        FilePanelModel model(c.flavors);
        ASSERT_EQ(B_OK, model.SetFolder(scratch.path()));
        // Selecting works whatever the flavors are; they limit only what may be chosen. With
        // B_DIRECTORY_NODE, "zulu" can be selected and is still refused by MayChoose.
        ASSERT_TRUE(model.SelectName("zulu"));
        EXPECT_EQ(c.file, model.MayChoose(model.Selection()));
        ASSERT_TRUE(model.SelectName("alpha"));
        EXPECT_EQ(c.folder, model.MayChoose(model.Selection()));
        EXPECT_FALSE(model.MayChoose(-1));
    }
}

TEST_F(FilePanelModelTest, NamesForSaving_BadOnesRefusedExistingOnesFound)
{
    struct Case
    {
        std::string name;
        status_t expected;
    };
    // The length passed with "a\0b" keeps the zero byte inside the name, where a plain literal
    // would end at "a". The last two rows sit on either side of the limit: 255 bytes pass, 256 do
    // not.
    const Case cases[] = {{"Keys 2", B_OK},
                          {"", B_BAD_VALUE},
                          {".", B_BAD_VALUE},
                          {"..", B_BAD_VALUE},
                          {"a/b", B_BAD_VALUE},
                          {std::string("a\0b", 3), B_BAD_VALUE},
                          {std::string(255, 'n'), B_OK},
                          {std::string(256, 'n'), B_NAME_TOO_LONG}};
    for (const Case& c : cases) {
        // Cut short so that the names of 255 and 256 characters do not flood a failure message.
        SCOPED_TRACE(c.name.substr(0, 20));
        EXPECT_EQ(c.expected, FilePanelModel::CheckName(c.name));
    }
    FilePanelModel model;
    ASSERT_EQ(B_OK, model.SetFolder(scratch.path()));
    // Starts as true so that the first call has to write false for a file, and not merely leave
    // the value alone.
    bool isFolder = true;
    EXPECT_TRUE(model.Exists("beta.kc", &isFolder));
    EXPECT_FALSE(isFolder);
    EXPECT_TRUE(model.Exists("Zeta", &isFolder));
    EXPECT_TRUE(isFolder);
    // Hidden entries and broken links are not offered as free names, although the listing leaves
    // the hidden ones out.
    EXPECT_TRUE(model.Exists(".hidden"));
    EXPECT_TRUE(model.Exists("broken"));
    EXPECT_FALSE(model.Exists("new name"));
    EXPECT_FALSE(model.Exists("../zulu"));
}

} // namespace
