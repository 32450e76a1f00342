/*
 * Runs BDirectory and create_directory against real folders in a scratch directory made for each
 * test. The tests open good and bad paths, create files and folders inside, list the entries, and
 * make several nested levels in one call.
 */
#include "platform/storage/Directory.h"

#include "platform/storage/Entry.h"
#include "platform/storage/File.h"

#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

namespace {

TEST(BDirectoryTest, SetTo_FileOrMissing_IsRefused)
{
    ScratchDirectory scratch;
    std::ofstream(scratch.file("plain")) << "x";
    EXPECT_EQ(BDirectory(scratch.path().c_str()).InitCheck(), B_OK);
    EXPECT_EQ(BDirectory(scratch.file("plain").c_str()).InitCheck(), B_NOT_A_DIRECTORY);
    EXPECT_EQ(BDirectory(scratch.file("gone").c_str()).InitCheck(), B_ENTRY_NOT_FOUND);
    entry_ref ref;
    ASSERT_EQ(get_ref_for_path(scratch.path().c_str(), &ref), B_OK);
    EXPECT_EQ(BDirectory(&ref).InitCheck(), B_OK);
}

TEST(BDirectoryTest, CreateFileAndDirectory_MakeEntriesInside)
{
    ScratchDirectory scratch;
    BDirectory directory(scratch.path().c_str());
    BFile file;
    ASSERT_EQ(directory.CreateFile("doc", &file), B_OK);
    EXPECT_EQ(file.Write("abc", 3), 3);
    // With failIfExists set the existing file is refused and left alone, so its 3 bytes are still
    // there below.
    EXPECT_EQ(directory.CreateFile("doc", nullptr, true), B_FILE_EXISTS);
    off_t size = 0;
    file.GetSize(&size);
    EXPECT_EQ(size, 3);
    // Without failIfExists an existing file is emptied.
    EXPECT_EQ(directory.CreateFile("doc", nullptr), B_OK);
    // "file" is still open from the first creation; that it now sees size 0 shows the same file
    // was emptied, not replaced by a new one.
    file.GetSize(&size);
    EXPECT_EQ(size, 0);

    BDirectory child;
    ASSERT_EQ(directory.CreateDirectory("Key Configs", &child), B_OK);
    EXPECT_EQ(child.pathName(), scratch.file("Key Configs"));
    EXPECT_EQ(directory.CreateDirectory("Key Configs", nullptr), B_FILE_EXISTS);
    // CreateDirectory makes one level only, and "a" does not exist; create_directory is the call
    // that makes the missing parents.
    EXPECT_EQ(directory.CreateDirectory("a/b", nullptr), B_ENTRY_NOT_FOUND);
    EXPECT_TRUE(directory.Contains("Key Configs"));
    EXPECT_FALSE(directory.Contains("nothing"));
}

TEST(BDirectoryTest, GetNextEntry_ListsEveryEntryOnceThenEnds)
{
    ScratchDirectory scratch;
    BDirectory directory(scratch.path().c_str());
    for (const char* name : {"one", "two", "three"})
        directory.CreateFile(name, nullptr);
    // Counting comes before the listing on purpose: the loop below must still meet all three
    // entries.
    EXPECT_EQ(directory.CountEntries(), 3);
    // A set, since the order of listing is not fixed; insert also reports a name that comes twice.
    std::set<std::string> seen;
    BEntry entry;
    while (directory.GetNextEntry(&entry) == B_OK) {
        char name[B_FILE_NAME_LENGTH];
        entry.GetName(name);
        EXPECT_TRUE(seen.insert(name).second) << name;
    }
    EXPECT_EQ(seen, (std::set<std::string>{"one", "two", "three"}));
    // The loop ran to the end, so an entry can follow only if Rewind really starts over.
    EXPECT_EQ(directory.Rewind(), B_OK);
    EXPECT_EQ(directory.GetNextEntry(&entry), B_OK);
}

TEST(CreateDirectoryTest, NestedPath_MakesEveryLevelAndAcceptsExisting)
{
    ScratchDirectory scratch;
    std::string deep = scratch.file("a/b/c");
    EXPECT_EQ(create_directory(deep.c_str(), 0755), B_OK);
    EXPECT_TRUE(BEntry(deep.c_str()).IsDirectory());
    // An existing folder counts as success here, unlike CreateDirectory, which answers
    // B_FILE_EXISTS.
    EXPECT_EQ(create_directory(deep.c_str(), 0755), B_OK);
    std::ofstream(scratch.file("plain")) << "x";
    // "plain" is a file, so it can neither pass for the folder nor hold one.
    EXPECT_NE(create_directory(scratch.file("plain").c_str(), 0755), B_OK);
    EXPECT_NE(create_directory(scratch.file("plain/sub").c_str(), 0755), B_OK);
}

} // namespace
