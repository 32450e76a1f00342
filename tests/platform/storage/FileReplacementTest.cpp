#include "platform/storage/FileReplacement.h"

#include "platform/storage/Node.h"
#include "platform/storage/StorageDefs.h"

#include "FileAttributes.h"
#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream(path) << content;
}

// Reads every byte, zero bytes and line ends included; a file that cannot be opened reads as
// empty.
std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The size goes along with the pointer, so content with zero bytes in it is written whole.
status_t replaceWith(const std::string& path, const std::string& content)
{
    return replace_file(path.c_str(), content.data(), content.size());
}

// The mask drops the file type and keeps the permission bits with set-user, set-group and sticky,
// so the result compares directly with an octal mode.
mode_t modeOf(const std::string& path)
{
    struct stat info;
    EXPECT_EQ(0, stat(path.c_str(), &info)) << path;
    return info.st_mode & 07777;
}

// Every entry of the folder but "." and "..", hidden ones too.
std::vector<std::string> entriesOf(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* directory = opendir(folder.c_str())) {
        while (dirent* entry = readdir(directory)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(directory);
    }
    return names;
}

} // namespace

TEST(ReplaceFile, NewAndExistingFiles_HoldExactlyTheNewBytesAndNothingIsLeftBeside)
{
    ScratchDirectory scratch;
    const std::string path = scratch.file("doc");
    // Four bytes with a zero in the middle and one above the ASCII range; without the length the
    // string would stop after "a".
    const std::string binary("a\0b\xff", 4);
    ASSERT_EQ(B_OK, replaceWith(path, "a long first content"));
    EXPECT_EQ("a long first content", readFile(path));
    // Five bytes over twenty: writing in place without cutting the file would leave fifteen old
    // ones behind.
    ASSERT_EQ(B_OK, replaceWith(path, "short"));
    EXPECT_EQ("short", readFile(path)) << "no stale tail of the longer old content";
    ASSERT_EQ(B_OK, replaceWith(path, binary));
    EXPECT_EQ(binary, readFile(path));
    // A null pointer is accepted when the size is 0 and makes the file empty. With a size above 0
    // it is refused, as the refusal test checks.
    ASSERT_EQ(B_OK, replace_file(path.c_str(), nullptr, 0));
    EXPECT_EQ("", readFile(path));
    EXPECT_EQ(std::vector<std::string>{"doc"}, entriesOf(scratch.path()));
}

TEST(ReplaceFile, ExistingFileMode_IsKept_NewFileFollowsTheUmask)
{
    ScratchDirectory scratch;
    const std::string kept = scratch.file("kept");
    writeFile(kept, "old");
    ASSERT_EQ(0, chmod(kept.c_str(), 0640));
    ASSERT_EQ(B_OK, replaceWith(kept, "new"));
    EXPECT_EQ(0640u, modeOf(kept));

    // The umask belongs to the whole process, so the old one is put back right after the call. A
    // new file asks for 0666, and 022 takes the write bits of group and others away, which gives
    // 0644.
    mode_t old = umask(022);
    const std::string fresh = scratch.file("fresh");
    ASSERT_EQ(B_OK, replaceWith(fresh, "new"));
    umask(old);
    EXPECT_EQ(0644u, modeOf(fresh));
}

TEST(ReplaceFile, SymbolicLinks_StayLinksAndTheFileTheyNameIsWritten)
{
    ScratchDirectory scratch;
    ASSERT_EQ(0, mkdir(scratch.file("real").c_str(), 0755));
    struct Case
    {
        const char* what;
        // Null stands for the absolute path of fileWritten, which is known only once the scratch
        // directory exists.
        const char* linkTarget; // as written in the link
        const char* fileWritten;
        bool fileExists;
    };
    const Case cases[] = {
        {"absolute, existing", nullptr, "real/a", true},
        {"relative, existing", "real/b", "real/b", true},
        {"relative, dangling", "real/c", "real/c", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = scratch.file(c.fileWritten);
        if (c.fileExists)
            writeFile(file, "old");
        // Index 5 is the letter after "real/", so the links are called link-a, link-b and link-c.
        const std::string link = scratch.file(std::string("link-") + c.fileWritten[5]);
        // A relative target counts from the folder holding the link, not from the working
        // directory of the process.
        std::string written = c.linkTarget != nullptr ? c.linkTarget : file;
        ASSERT_EQ(0, symlink(written.c_str(), link.c_str()));

        ASSERT_EQ(B_OK, replaceWith(link, "through the link"));
        struct stat info;
        // lstat looks at the link itself; stat would follow it and hide that the link had been
        // replaced by a file.
        ASSERT_EQ(0, lstat(link.c_str(), &info));
        EXPECT_TRUE(S_ISLNK(info.st_mode));
        EXPECT_EQ("through the link", readFile(file));
    }
}

TEST(ReplaceFile, Refusals_LeaveTheOldFileWholeAndNoTemporaryBehind)
{
    ScratchDirectory scratch;
    const std::string readOnly = scratch.file("read-only");
    writeFile(readOnly, "keep me");
    // Renaming over a file asks for write permission on the folder only, so the file's own mode
    // has to be checked for this refusal to happen.
    ASSERT_EQ(0, chmod(readOnly.c_str(), 0444));
    ASSERT_EQ(0, mkdir(scratch.file("folder").c_str(), 0755));
    const std::string loopA = scratch.file("loop-a");
    const std::string loopB = scratch.file("loop-b");
    // A link can be made before its target exists, which is how the two come to point at each
    // other.
    ASSERT_EQ(0, symlink(loopB.c_str(), loopA.c_str()));
    ASSERT_EQ(0, symlink(loopA.c_str(), loopB.c_str()));

    struct Case
    {
        const char* what;
        std::string path;
        status_t expected;
    };
    const Case cases[] = {
        {"read-only file", readOnly, B_NOT_ALLOWED},
        {"a folder", scratch.file("folder"), B_IS_A_DIRECTORY},
        {"a loop of links", loopA, B_LINK_LIMIT},
        {"missing folder", scratch.file("nowhere/doc"), B_ENTRY_NOT_FOUND},
        {"a file where its folder would be", readOnly + "/doc", B_NOT_A_DIRECTORY},
        {"empty path", "", B_BAD_VALUE},
    };
    // Taken once everything is in place, so any extra entry later comes from a refused call. Only
    // the counts are compared.
    const std::vector<std::string> before = entriesOf(scratch.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, replaceWith(c.path, "new"));
    }
    EXPECT_EQ("keep me", readFile(readOnly));
    EXPECT_EQ(0444u, modeOf(readOnly));
    EXPECT_EQ(before.size(), entriesOf(scratch.path()).size());
    EXPECT_EQ(B_BAD_VALUE, replace_file(scratch.file("x").c_str(), nullptr, 3));
}

TEST(ReplaceFile, FolderNotWritable_FailsAndTheOldFileIsWhole)
{
    // Permission bits do not hold back the superuser, so the call would succeed and the test would
    // fail for no reason.
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into any folder";
    ScratchDirectory scratch;
    const std::string folder = scratch.file("locked");
    ASSERT_EQ(0, mkdir(folder.c_str(), 0755));
    const std::string path = folder + "/doc";
    writeFile(path, "old");
    // The file stays writable and only its folder is locked: no temporary file can be created
    // beside it. Falling back to writing in place would break the promise that the old file stays
    // whole.
    ASSERT_EQ(0, chmod(folder.c_str(), 0555));
    EXPECT_NE(B_OK, replaceWith(path, "new"));
    // Unlocked before the checks, so that the folder can be emptied again afterwards.
    chmod(folder.c_str(), 0755);
    EXPECT_EQ("old", readFile(path));
    EXPECT_EQ(std::vector<std::string>{"doc"}, entriesOf(folder));
}

TEST(ReplaceFile, StepBeforeTheRename_WorksOnTheTemporaryWhileTheOldFileIsInPlace)
{
    ScratchDirectory scratch;
    const std::string path = scratch.file("doc");
    struct Case
    {
        const char* what;
        status_t answer; // the step's
        const char* left;
    };
    const Case cases[] = {
        {"a step that succeeds", B_OK, "new"},
        {"a step that fails", B_IO_ERROR, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path, "old");
        std::string seenInPlace;
        std::string temporary;
        status_t status = replace_file(path.c_str(), "new", 3, [&](BNode& node) {
            seenInPlace = readFile(path);
            temporary = node.pathName();
            node.WriteAttr("Mark", B_STRING_TYPE, 0, "m", 2);
            return c.answer;
        });
        EXPECT_EQ(c.answer, status);
        EXPECT_EQ("old", seenInPlace);
        EXPECT_TRUE(is_temporary_file_name(temporary.substr(temporary.rfind('/') + 1), "doc"))
            << temporary;
        EXPECT_EQ(c.left, readFile(path));
        EXPECT_EQ(std::vector<std::string>{"doc"}, entriesOf(scratch.path()));
        if (c.answer == B_OK && keepsUserAttributes(path)) {
            EXPECT_NE("", rawAttribute(path, "user.Mark")) << "the attribute is on the file";
        }
    }
}

TEST(ReplaceFile, WriterKilledBeforeTheRename_LeavesTheOldFileAndATemporaryRemovedOnceStale)
{
    ScratchDirectory scratch;
    const std::string path = scratch.file("doc");
    writeFile(path, "old");
    pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        replace_file(path.c_str(), "new", 3, [](BNode&) -> status_t {
            raise(SIGKILL);
            return B_OK;
        });
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(writer, waitpid(writer, &status, 0));
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer was not killed: " << status;

    EXPECT_EQ("old", readFile(path));
    std::vector<std::string> names = entriesOf(scratch.path());
    ASSERT_EQ(2u, names.size());
    const std::string leftover = names[0] == "doc" ? names[1] : names[0];
    EXPECT_TRUE(is_temporary_file_name(leftover, "doc")) << leftover;
    EXPECT_EQ("new", readFile(scratch.file(leftover)));

    // Not older than a start at the moment it was written: another writer's, maybe.
    struct stat info;
    ASSERT_EQ(0, lstat(scratch.file(leftover).c_str(), &info));
    const std::vector<replacement_place> place{{scratch.path(), "doc"}};
    EXPECT_EQ(0, remove_stale_temporary_files(place, info.st_mtime));
    EXPECT_EQ(1, remove_stale_temporary_files(place, info.st_mtime + 1));
    EXPECT_EQ(std::vector<std::string>{"doc"}, entriesOf(scratch.path()));
    EXPECT_EQ("old", readFile(path));
}
