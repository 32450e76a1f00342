/*
 * Checks BFile on real files: which open modes succeed and what they do to the content, how reads
 * and writes move the position, and what an unopened or restricted file refuses. The content is
 * mostly verified through a separate stream, so the tests see what reached the disk and not what
 * the object believes. The last test sends a BMessage through a file and back, tying the position
 * of the file to the length of the message.
 */
#include "platform/storage/File.h"

#include "platform/app/Message.h"
#include "platform/storage/Directory.h"
#include "platform/storage/Entry.h"

#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// Creates the file or cuts an existing one to nothing first, and closes it before returning.
void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream(path) << content;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One row of the open mode table: how the file is opened, whether it was there before, and what
// must be left of it.
struct OpenCase
{
    const char* what;
    uint32 mode;
    bool fileExists;
    status_t expectedStatus;
    const char* contentAfter; // null: no file afterwards
};

TEST(BFileTest, OpenModes_OnMissingAndExistingFiles_GiveExpectedStatusAndContent)
{
    // Without B_CREATE_FILE a missing file is an error, and without B_ERASE_FILE an existing one
    // keeps its content. B_FAIL_IF_EXISTS turns an existing file into an error and leaves its
    // content untouched. Erasing has no effect on a file opened only for reading, though the open
    // itself succeeds.
    const OpenCase cases[] = {
        {"read missing", B_READ_ONLY, false, B_ENTRY_NOT_FOUND, nullptr},
        {"write missing", B_WRITE_ONLY, false, B_ENTRY_NOT_FOUND, nullptr},
        {"create missing", B_WRITE_ONLY | B_CREATE_FILE, false, B_OK, ""},
        {"read existing", B_READ_ONLY, true, B_OK, "old content"},
        {"write existing keeps", B_WRITE_ONLY, true, B_OK, "old content"},
        {"create existing keeps", B_READ_WRITE | B_CREATE_FILE, true, B_OK, "old content"},
        {"erase existing", B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE, true, B_OK, ""},
        {"fail if exists", B_WRITE_ONLY | B_CREATE_FILE | B_FAIL_IF_EXISTS, true, B_FILE_EXISTS,
         "old content"},
        {"fail if exists, new", B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS, false, B_OK, ""},
        {"erase read-only", B_READ_ONLY | B_ERASE_FILE, true, B_OK, "old content"},
    };
    for (const OpenCase& c : cases) {
        ScratchDirectory scratch;
        std::string path = scratch.file("doc");
        if (c.fileExists)
            writeFile(path, "old content");
        {
            // The inner block closes the file before its content is checked, so the check sees the
            // state left after closing.
            BFile file(path.c_str(), c.mode);
            EXPECT_EQ(file.InitCheck(), c.expectedStatus) << c.what;
        }
        // Null and "" differ: "create missing" must leave an empty file, "read missing" must leave
        // none. As readFile gives "" for both, absence is asked of BEntry.
        if (c.contentAfter == nullptr)
            EXPECT_FALSE(BEntry(path.c_str()).Exists()) << c.what;
        else
            EXPECT_EQ(readFile(path), c.contentAfter) << c.what;
    }
}

TEST(BFileTest, Directory_OrPathThroughFile_IsRefused)
{
    ScratchDirectory scratch;
    writeFile(scratch.file("plain"), "x");
    // A directory is refused for reading too, although the system's own open call would allow
    // that.
    EXPECT_EQ(BFile(scratch.path().c_str(), B_READ_ONLY).InitCheck(), B_IS_A_DIRECTORY);
    EXPECT_EQ(BFile(scratch.path().c_str(), B_WRITE_ONLY | B_CREATE_FILE).InitCheck(),
              B_IS_A_DIRECTORY);
    // A file in the middle of the path and a missing folder give different statuses, and
    // B_CREATE_FILE does not create folders on the way.
    EXPECT_EQ(BFile(scratch.file("plain/doc").c_str(), B_WRITE_ONLY | B_CREATE_FILE).InitCheck(),
              B_NOT_A_DIRECTORY);
    EXPECT_EQ(BFile(scratch.file("gone/doc").c_str(), B_WRITE_ONLY | B_CREATE_FILE).InitCheck(),
              B_ENTRY_NOT_FOUND);
    EXPECT_EQ(BFile(static_cast<const char*>(nullptr), B_READ_ONLY).InitCheck(), B_BAD_VALUE);
}

TEST(BFileTest, ReadWriteSeekAndSize_MoveBytesWhereAsked)
{
    ScratchDirectory scratch;
    BFile file(scratch.file("data").c_str(), B_READ_WRITE | B_CREATE_FILE);
    ASSERT_EQ(file.InitCheck(), B_OK);
    EXPECT_TRUE(file.IsReadable());
    EXPECT_TRUE(file.IsWritable());
    EXPECT_EQ(file.Write("hello world", 11), 11);
    EXPECT_EQ(file.Position(), 11);
    off_t size = 0;
    ASSERT_EQ(file.GetSize(&size), B_OK);
    EXPECT_EQ(size, 11);

    EXPECT_EQ(file.Seek(6, SEEK_SET), 6);
    char buffer[16] = {};
    // Sixteen bytes are asked for but only five lie between position 6 and the end at 11, so a
    // short count is a normal result. The buffer was zeroed, which ends the string for the next
    // check.
    EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 5);
    EXPECT_STREQ(buffer, "world");
    // At the end of the file a read gives 0 and not an error, which is how a reading loop knows
    // when to stop.
    EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 0);
    // Counted back from the end: 11 - 5 = 6.
    EXPECT_EQ(file.Seek(-5, SEEK_END), 6);
    // A position before the start is refused with a status in place of the new position; both
    // share one return value, and statuses are negative.
    EXPECT_EQ(file.Seek(-100, SEEK_SET), B_BAD_VALUE);

    // The offset is given with the call, so the first byte changes wherever the earlier seeks left
    // the position: "hello" becomes "Jello".
    EXPECT_EQ(file.WriteAt(0, "J", 1), 1);
    EXPECT_EQ(file.ReadAt(0, buffer, 5), 5);
    EXPECT_EQ(std::string(buffer, 5), "Jello");

    EXPECT_EQ(file.SetSize(5), B_OK);
    // The file is still open here, so the writes and the new size must have reached the system
    // already and not wait in a buffer.
    EXPECT_EQ(readFile(scratch.file("data")), "Jello");
    // Growing from 5 to 8 fills the three new bytes with zeros.
    EXPECT_EQ(file.SetSize(8), B_OK);
    EXPECT_EQ(readFile(scratch.file("data")), std::string("Jello\0\0\0", 8));
}

TEST(BFileTest, AccessMode_LimitsWhatTheFileDoes)
{
    ScratchDirectory scratch;
    writeFile(scratch.file("doc"), "abc");
    char buffer[4];
    BFile reader(scratch.file("doc").c_str(), B_READ_ONLY);
    EXPECT_FALSE(reader.IsWritable());
    // Only the sign is checked: a refused write must not look like a byte count. The exact status
    // is left open, unlike for a file never opened, which must give B_NO_INIT.
    EXPECT_LT(reader.Write("x", 1), 0);
    BFile writer(scratch.file("doc").c_str(), B_WRITE_ONLY);
    EXPECT_FALSE(writer.IsReadable());
    EXPECT_LT(writer.Read(buffer, 1), 0);
    BFile unopened;
    EXPECT_EQ(unopened.InitCheck(), B_NO_INIT);
    EXPECT_EQ(unopened.Read(buffer, 1), B_NO_INIT);
    EXPECT_EQ(unopened.Write("x", 1), B_NO_INIT);
    off_t size;
    EXPECT_EQ(unopened.GetSize(&size), B_NO_INIT);
}

TEST(BFileTest, AtEnd_AppendsEveryWrite)
{
    ScratchDirectory scratch;
    writeFile(scratch.file("log"), "one");
    // Without B_OPEN_AT_END the write would start at 0 and turn "one" into "two".
    BFile file(scratch.file("log").c_str(), B_WRITE_ONLY | B_OPEN_AT_END);
    EXPECT_EQ(file.Write("two", 3), 3);
    EXPECT_EQ(readFile(scratch.file("log")), "onetwo");
}

TEST(BFileTest, FromEntryRefEntryAndDirectory_OpensTheSameFile)
{
    ScratchDirectory scratch;
    writeFile(scratch.file("doc"), "abc");
    entry_ref ref;
    ASSERT_EQ(get_ref_for_path(scratch.file("doc").c_str(), &ref), B_OK);
    BEntry entry(&ref);
    BDirectory directory(scratch.path().c_str());
    // The same file is reached by reference, by entry, and by a directory with a leaf name. The
    // size of 3 shows that each way ended at the "abc" written above.
    BFile byRef(&ref, B_READ_ONLY), byEntry(&entry, B_READ_ONLY),
        byDirectory(&directory, "doc", B_READ_ONLY);
    for (BFile* file : {&byRef, &byEntry, &byDirectory}) {
        off_t size = 0;
        ASSERT_EQ(file->GetSize(&size), B_OK);
        EXPECT_EQ(size, 3);
    }
}

} // namespace

namespace {

TEST(BFileTest, MessageStream_FlattensIntoFileAndUnflattensIgnoringOlderTail)
{
    ScratchDirectory scratch;
    // Far longer than the flattened message, and the file is opened below without B_ERASE_FILE, so
    // a long run of x stays behind the message.
    writeFile(scratch.file("doc"), std::string(5000, 'x'));
    BMessage original('prfs');
    original.AddString("KeyConfig", "/home/player/Key Configs/mine");
    {
        BFile file(scratch.file("doc").c_str(), B_WRITE_ONLY);
        ASSERT_EQ(original.Flatten(&file), B_OK);
    }
    BFile file(scratch.file("doc").c_str(), B_READ_ONLY);
    BMessage read;
    // The message has to find its own end, since the file goes on after it.
    ASSERT_EQ(read.Unflatten(&file), B_OK);
    EXPECT_EQ(read.what, static_cast<uint32>('prfs'));
    const char* path = nullptr;
    ASSERT_EQ(read.FindString("KeyConfig", &path), B_OK);
    EXPECT_STREQ(path, "/home/player/Key Configs/mine");
    // Reading stops exactly behind the message and takes nothing of the tail, so something stored
    // after it could be read next.
    EXPECT_EQ(file.Position(), original.FlattenedSize());
}

} // namespace
