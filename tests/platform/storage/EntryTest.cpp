/*
 * Exercises BEntry and entry_ref against real files in a scratch directory that each test, or each
 * table row, makes for itself. A test sets up the disk through writeFile or symlink, builds an
 * entry on a path, then checks both what the entry reports and what is on disk. An entry is valid
 * when its parent directory exists, so validity (InitCheck) and presence (Exists) are checked
 * apart.
 */
#include "platform/storage/Entry.h"

#include "platform/storage/Directory.h"
#include "platform/storage/Path.h"
#include "platform/storage/StorageDefs.h"

#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void writeFile(const std::string& path, const std::string& content)
{
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // next line of a test already sees the content.
    std::ofstream(path) << content;
}

TEST(BEntryTest, MissingLeafInExistingDirectory_IsValidButDoesNotExist)
{
    ScratchDirectory scratch;
    BEntry entry(scratch.file("later").c_str());
    EXPECT_EQ(entry.InitCheck(), B_OK);
    EXPECT_FALSE(entry.Exists());
    // The file appears after the entry was built, so Exists and IsFile have to look at the disk on
    // each call instead of keeping what the constructor found.
    writeFile(scratch.file("later"), "x");
    EXPECT_TRUE(entry.Exists());
    EXPECT_TRUE(entry.IsFile());
    EXPECT_FALSE(entry.IsDirectory());
}

TEST(BEntryTest, MissingDirectoryOrBadPath_IsRefused)
{
    ScratchDirectory scratch;
    writeFile(scratch.file("plain"), "x");
    EXPECT_EQ(BEntry(scratch.file("gone/leaf").c_str()).InitCheck(), B_ENTRY_NOT_FOUND);
    // A plain file in the place of the parent gives the same status as a missing parent; BFile
    // tells these two apart.
    EXPECT_EQ(BEntry(scratch.file("plain/leaf").c_str()).InitCheck(), B_ENTRY_NOT_FOUND);
    // The cast picks the path constructor, since a bare nullptr would fit the entry_ref pointer as
    // well.
    EXPECT_EQ(BEntry(static_cast<const char*>(nullptr)).InitCheck(), B_BAD_VALUE);
    EXPECT_EQ(BEntry("").InitCheck(), B_BAD_VALUE);
    entry_ref empty;
    EXPECT_EQ(BEntry(&empty).InitCheck(), B_BAD_VALUE);
}

TEST(BEntryTest, Link_IsFollowedOnlyWhenTraversing)
{
    ScratchDirectory scratch;
    writeFile(scratch.file("target"), "x");
    ASSERT_EQ(symlink(scratch.file("target").c_str(), scratch.file("link").c_str()), 0);

    BEntry link(scratch.file("link").c_str());
    EXPECT_TRUE(link.IsSymLink());
    BPath path;
    ASSERT_EQ(link.GetPath(&path), B_OK);
    EXPECT_EQ(std::string(path.Path()), scratch.file("link"));

    // With true as the second argument the link is resolved on construction, so the entry stands
    // for the target and no longer for the link.
    BEntry followed(scratch.file("link").c_str(), true);
    EXPECT_FALSE(followed.IsSymLink());
    ASSERT_EQ(followed.GetPath(&path), B_OK);
    EXPECT_STREQ(path.Leaf(), "target");
}

TEST(BEntryTest, GetRef_RoundTripsThroughEntryRefAndGetRefForPath)
{
    ScratchDirectory scratch;
    // "doc" is never created here: a reference is only a directory and a leaf name, so it can be
    // taken for a file still to be written.
    BEntry entry(scratch.file("doc").c_str());
    entry_ref ref;
    ASSERT_EQ(entry.GetRef(&ref), B_OK);
    EXPECT_EQ(ref.directory, scratch.path());
    EXPECT_EQ(ref.name, "doc");

    BEntry again(&ref);
    char name[B_FILE_NAME_LENGTH];
    ASSERT_EQ(again.GetName(name), B_OK);
    EXPECT_STREQ(name, "doc");
    EXPECT_EQ(again.pathName(), scratch.file("doc"));

    entry_ref fromPath;
    ASSERT_EQ(get_ref_for_path(scratch.file("doc").c_str(), &fromPath), B_OK);
    EXPECT_EQ(fromPath.directory, ref.directory);
    EXPECT_EQ(fromPath.name, ref.name);
    EXPECT_EQ(get_ref_for_path(scratch.file("no/doc").c_str(), &fromPath), B_ENTRY_NOT_FOUND);
}

TEST(BEntryTest, GetParentAndRemove_WorkOnTheEntry)
{
    ScratchDirectory scratch;
    writeFile(scratch.file("doomed"), "x");
    BEntry entry(scratch.file("doomed").c_str());
    BEntry parent;
    ASSERT_EQ(entry.GetParent(&parent), B_OK);
    EXPECT_EQ(parent.pathName(), scratch.path());
    BDirectory directory;
    ASSERT_EQ(entry.GetParent(&directory), B_OK);
    EXPECT_TRUE(directory.Contains("doomed"));

    EXPECT_EQ(entry.Remove(), B_OK);
    EXPECT_FALSE(entry.Exists());
    EXPECT_EQ(entry.Remove(), B_ENTRY_NOT_FOUND);
    // The root is the one directory with nothing above it, which is reported as a missing entry.
    EXPECT_EQ(BEntry("/").GetParent(&parent), B_ENTRY_NOT_FOUND);
}

// Returns the first line only, and an empty string for a missing file. That is enough here, as the
// contents compared are single words and never empty.
std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::string content;
    std::getline(in, content);
    return content;
}

TEST(BEntryTest, Rename_ToAFreeOrTakenName_MovesOrRefusesAsClobberSays)
{
    struct renameCase
    {
        const char* what;
        bool targetTaken;
        bool clobber;
        status_t status;
        const char* targetAfter; // the content found under the new name
        // Also decides which path the entry must report after the call.
        bool sourceStays;
    };
    const renameCase cases[] = {
        {"free name", false, false, B_OK, "moved", false},
        {"taken, kept", true, false, B_FILE_EXISTS, "there", true},
        {"taken, replaced", true, true, B_OK, "moved", false},
    };
    for (const renameCase& expected : cases) {
        // A new directory for each row, so that a target left by one row cannot make the name
        // taken in the next.
        ScratchDirectory scratch;
        writeFile(scratch.file("source"), "moved");
        if (expected.targetTaken)
            writeFile(scratch.file("target"), "there");
        BEntry entry(scratch.file("source").c_str());
        EXPECT_EQ(expected.status, entry.Rename("target", expected.clobber)) << expected.what;
        EXPECT_EQ(expected.targetAfter, readFile(scratch.file("target"))) << expected.what;
        EXPECT_EQ(expected.sourceStays, access(scratch.file("source").c_str(), F_OK) == 0)
            << expected.what;
        // The entry follows its file only when the rename succeeds. In the "taken, kept" row it
        // must still name "source", while the other two rows move it to "target".
        EXPECT_EQ(expected.sourceStays ? scratch.file("source") : scratch.file("target"),
                  entry.pathName())
            << expected.what;
    }
}

TEST(BEntryTest, Rename_UnsetOrWithoutName_IsRefused)
{
    BEntry unset;
    EXPECT_EQ(B_NO_INIT, unset.Rename("x"));
    ScratchDirectory scratch;
    writeFile(scratch.file("source"), "x");
    BEntry entry(scratch.file("source").c_str());
    EXPECT_EQ(B_BAD_VALUE, entry.Rename(""));
    EXPECT_EQ(B_BAD_VALUE, entry.Rename(nullptr));
    // The new name may hold a path, but its directory has to exist already.
    EXPECT_EQ(B_ENTRY_NOT_FOUND, entry.Rename("gone/target"));
    EXPECT_TRUE(entry.Exists());
}

} // namespace
