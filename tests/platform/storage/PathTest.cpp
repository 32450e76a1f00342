/*
 * Exercises BPath, mostly as plain text handling: joining, tidying, appending and walking up need
 * no file to exist. The disk matters only where a relative path is completed from the working
 * directory and where normalising follows links. The tests also fix what a failed call leaves
 * behind: SetTo clears the path, while Append keeps it.
 */
#include "platform/storage/Path.h"

#include "platform/storage/Directory.h"
#include "platform/storage/Entry.h"
#include "platform/storage/StorageDefs.h"

#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

// A null leaf means that path is the whole input. The root's leaf is expected to be "", not null.
struct SetToCase
{
    const char* path;
    const char* leaf;
    const char* expectedPath;
    const char* expectedLeaf;
};

TEST(BPathTest, SetTo_DirectoryAndLeaf_JoinsThemAsWrittenWithoutTouchingDisk)
{
    // Double slashes, "." and a trailing slash are tidied away, but ".." stays: if the folder
    // before it were a link, dropping both would lead elsewhere.
    const SetToCase cases[] = {
        {"/no/such/place", "Key Configs", "/no/such/place/Key Configs", "Key Configs"},
        {"/no/such/place/", "leaf", "/no/such/place/leaf", "leaf"},
        {"/a//b/./c/", nullptr, "/a/b/c", "c"},
        {"/a/../b", "c", "/a/../b/c", "c"},
        {"/", nullptr, "/", ""},
        {"/", "top", "/top", "top"},
        {"/x", "", "/x", "x"},
    };
    for (const SetToCase& c : cases) {
        BPath path;
        EXPECT_EQ(path.SetTo(c.path, c.leaf), B_OK) << c.path;
        EXPECT_STREQ(path.Path(), c.expectedPath);
        EXPECT_STREQ(path.Leaf(), c.expectedLeaf);
    }
}

TEST(BPathTest, SetTo_BadInput_IsRefusedAndLeavesPathUnset)
{
    // Starts out valid, so the null path below shows that the failure cleared it.
    BPath path("/somewhere");
    EXPECT_EQ(path.SetTo(static_cast<const char*>(nullptr)), B_BAD_VALUE);
    EXPECT_EQ(path.Path(), nullptr);
    EXPECT_NE(path.InitCheck(), B_OK);
    EXPECT_EQ(path.SetTo(""), B_BAD_VALUE);
    EXPECT_EQ(path.SetTo("/dir", "/absolute"), B_BAD_VALUE);
    EXPECT_EQ(BPath().InitCheck(), B_NO_INIT);
    EXPECT_EQ(BPath().Leaf(), nullptr);
}

TEST(BPathTest, SetTo_RelativePath_IsTakenFromWorkingDirectory)
{
    ScratchDirectory scratch;
    char* previous = getcwd(nullptr, 0);
    // The working directory belongs to the whole process, so it is put back before the result is
    // checked.
    ASSERT_EQ(chdir(scratch.path().c_str()), 0);
    // Made absolute on construction; changing back afterwards must not alter it.
    BPath path("sub/file");
    ASSERT_EQ(chdir(previous), 0);
    free(previous);
    EXPECT_EQ(std::string(path.Path()), scratch.path() + "/sub/file");
}

TEST(BPathTest, Append_RelativeName_ExtendsAndAbsoluteIsRefusedKeepingThePath)
{
    BPath path("/base");
    EXPECT_EQ(path.Append("ZuffSounds"), B_OK);
    EXPECT_EQ(path.Append("newGame.aiff"), B_OK);
    EXPECT_STREQ(path.Path(), "/base/ZuffSounds/newGame.aiff");
    EXPECT_EQ(path.Append("/etc"), B_BAD_VALUE);
    EXPECT_STREQ(path.Path(), "/base/ZuffSounds/newGame.aiff");
    BPath unset;
    EXPECT_EQ(unset.Append("x"), B_BAD_VALUE);
}

TEST(BPathTest, GetParent_WalksUpToRootThenFails)
{
    BPath path("/one/two");
    BPath parent;
    ASSERT_EQ(path.GetParent(&parent), B_OK);
    EXPECT_STREQ(parent.Path(), "/one");
    // The object is its own output here, so its path has to be read before it is overwritten.
    ASSERT_EQ(parent.GetParent(&parent), B_OK);
    EXPECT_STREQ(parent.Path(), "/");
    // The root has no parent, and the output keeps that error as its state.
    EXPECT_EQ(parent.GetParent(&parent), B_ENTRY_NOT_FOUND);
    EXPECT_EQ(parent.InitCheck(), B_ENTRY_NOT_FOUND);
    EXPECT_EQ(BPath().GetParent(&parent), B_NO_INIT);
}

TEST(BPathTest, Normalize_ResolvesLinksOnlyWhenAsked)
{
    ScratchDirectory scratch;
    ASSERT_EQ(mkdir(scratch.file("real").c_str(), 0755), 0);
    ASSERT_EQ(symlink(scratch.file("real").c_str(), scratch.file("link").c_str()), 0);
    BPath plain(scratch.path().c_str(), "link/missing");
    EXPECT_EQ(std::string(plain.Path()), scratch.file("link/missing"));
    // The last part needn't exist for the link before it to be resolved.
    BPath normalized(scratch.path().c_str(), "link/missing", true);
    ASSERT_EQ(normalized.InitCheck(), B_OK);
    // The scratch path may itself run through a link, so the expected text starts from its
    // resolved form. The caller frees realpath's result.
    char* realScratch = realpath(scratch.path().c_str(), nullptr);
    EXPECT_EQ(std::string(normalized.Path()), std::string(realScratch) + "/real/missing");
    free(realScratch);
}

TEST(BPathTest, FromEntryRefAndDirectory_GivesTheirPaths)
{
    ScratchDirectory scratch;
    entry_ref ref;
    ref.directory = scratch.path();
    ref.name = "doc";
    EXPECT_EQ(std::string(BPath(&ref).Path()), scratch.file("doc"));
    BDirectory directory(scratch.path().c_str());
    EXPECT_EQ(std::string(BPath(&directory, "x").Path()), scratch.file("x"));
    entry_ref empty;
    EXPECT_EQ(BPath(&empty).InitCheck(), B_BAD_VALUE);
    // Both sides are tidied when set, so different spellings compare equal.
    EXPECT_TRUE(BPath("/a/b") == BPath("/a//b/"));
    EXPECT_TRUE(BPath("/a/b") == "/a/b");
}

} // namespace
