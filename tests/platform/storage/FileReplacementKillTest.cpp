// A document replaced over and over by another process that is killed at some moment of a
// write: what is left at the document's path is always one whole document, never a mix.
#include "platform/storage/FileReplacement.h"

#include "platform/app/Message.h"

#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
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

const uint32 kDocumentCode = 'kdoc';
// Large enough that a write lasts a while, so that a kill can fall inside it.
const size_t kPayloadBase = 4 << 20;

// Generation g of the document: its payload's size and bytes both tell g apart from the
// generations next to it, so that a mix of two is never mistaken for either.
std::string documentBytes(int32 generation)
{
    std::vector<char> payload(kPayloadBase + static_cast<size_t>(generation % 7) * 4096);
    for (size_t i = 0; i < payload.size(); i++)
        payload[i] = static_cast<char>((i * 31 + static_cast<size_t>(generation)) & 0xff);
    BMessage document(kDocumentCode);
    document.AddInt32("generation", generation);
    document.AddData("payload", B_RAW_TYPE, payload.data(), static_cast<ssize_t>(payload.size()));
    std::string bytes(static_cast<size_t>(document.FlattenedSize()), '\0');
    document.Flatten(bytes.data(), static_cast<ssize_t>(bytes.size()));
    return bytes;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The generation the document at path holds when it opens as a whole document; -1 else.
int32 generationOf(const std::string& bytes)
{
    BMessage document;
    int32 generation = -1;
    if (document.Unflatten(bytes.data(), static_cast<ssize_t>(bytes.size())) != B_OK ||
        document.what != kDocumentCode || document.FindInt32("generation", &generation) != B_OK)
        return -1;
    return generation;
}

std::vector<std::string> entriesStartingWith(const std::string& folder, const std::string& prefix)
{
    std::vector<std::string> names;
    if (DIR* directory = opendir(folder.c_str())) {
        while (dirent* entry = readdir(directory)) {
            std::string name = entry->d_name;
            if (name.compare(0, prefix.size(), prefix) == 0)
                names.push_back(name);
        }
        closedir(directory);
    }
    return names;
}

// The largest file of the folder whose name starts with prefix, leaving out those named in
// old, in bytes; -1 for none.
long largestNewStartingWith(const std::string& folder, const std::string& prefix,
                            const std::vector<std::string>& old)
{
    long largest = -1;
    for (const std::string& name : entriesStartingWith(folder, prefix)) {
        struct stat info;
        if (std::find(old.begin(), old.end(), name) == old.end() &&
            stat((folder + "/" + name).c_str(), &info) == 0)
            largest = std::max(largest, static_cast<long>(info.st_size));
    }
    return largest;
}

std::vector<std::string> visibleEntries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* directory = opendir(folder.c_str())) {
        while (dirent* entry = readdir(directory))
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        closedir(directory);
    }
    return names;
}

// A child process that replaces the document with generations first, first + 1, ... until
// it is killed, and tells on the pipe, before each one, which generation it starts.
pid_t startWriter(const std::string& path, int32 first, int toParent)
{
    pid_t child = fork();
    if (child != 0)
        return child;
    for (int32 generation = first;; generation++) {
        std::string bytes = documentBytes(generation);
        if (write(toParent, &generation, sizeof generation) != sizeof generation ||
            replace_file(path.c_str(), bytes.data(), bytes.size()) != B_OK)
            _exit(1);
    }
}

// Waits for the next generation the writer starts; -1 when it ended instead.
int32 nextStarted(int fromWriter)
{
    int32 generation = -1;
    return read(fromWriter, &generation, sizeof generation) == sizeof generation ? generation : -1;
}

// Waits, by looking, until condition holds or a few seconds have passed.
template <typename Condition> void lookUntil(Condition condition)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition() && std::chrono::steady_clock::now() < end) {
    }
}

} // namespace

TEST(ReplaceFileKilled, WriterKilledAtAnyMomentOfAWrite_LeavesOneWholeDocumentThatOpens)
{
    ScratchDirectory scratch;
    const std::string path = scratch.file("doc");
    const std::string temporaries = ".doc.";
    const std::string first = documentBytes(0);
    ASSERT_EQ(B_OK, replace_file(path.c_str(), first.data(), first.size()));

    // Where in a write the kill falls: as the next write starts, while its temporary file
    // fills, once it is full (and is synced and renamed), or a few whole writes later.
    struct Moment
    {
        const char* what;
        double temporaryFilled; // the share of the document in the temporary file; < 0: none
        int writesFirst;        // whole writes let through before that
    };
    const Moment moments[] = {
        {"as a write starts", -1, 0},
        {"a tenth written", 0.1, 0},
        {"half written", 0.5, 0},
        {"fully written, not yet in place", 1.0, 0},
        {"after two whole writes, as the third starts", -1, 2},
        {"after one whole write, half through the next", 0.5, 1},
    };
    int32 nextGeneration = 1;
    int32 lastWhole = 0; // the newest generation known to be in place
    for (int round = 0; round < 2; round++) {
        for (const Moment& moment : moments) {
            SCOPED_TRACE(std::string(moment.what) + ", round " + std::to_string(round));
            // Temporary files that killed writes left, which are not the one to watch.
            const std::vector<std::string> leftovers =
                entriesStartingWith(scratch.path(), temporaries);
            int channel[2];
            ASSERT_EQ(0, pipe(channel));
            pid_t writer = startWriter(path, nextGeneration, channel[1]);
            ASSERT_GT(writer, 0);
            close(channel[1]);

            int32 started = nextStarted(channel[0]);
            for (int i = 0; i < moment.writesFirst && started >= 0; i++)
                started = nextStarted(channel[0]);
            ASSERT_GE(started, nextGeneration) << "the writer failed";
            if (moment.temporaryFilled >= 0) {
                long target =
                    static_cast<long>(documentBytes(started).size() * moment.temporaryFilled);
                lookUntil([&] {
                    return largestNewStartingWith(scratch.path(), temporaries, leftovers) >= target;
                });
            }
            ASSERT_EQ(0, kill(writer, SIGKILL));
            int status = 0;
            ASSERT_EQ(writer, waitpid(writer, &status, 0));
            ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself: " << status;
            // The writer may have gone on while the test looked: the newest generation it
            // started is the last it told.
            for (int32 later = nextStarted(channel[0]); later >= 0; later = nextStarted(channel[0]))
                started = later;
            close(channel[0]);

            // The generation being written when the kill came, or the one before it: the
            // old document or the new one, each byte for byte.
            std::string left = readFile(path);
            int32 generation = generationOf(left);
            ASSERT_GE(generation, 0) << "the document does not open";
            EXPECT_GE(generation, lastWhole) << "an older document came back";
            EXPECT_LE(generation, started) << "a document never written";
            EXPECT_TRUE(left == documentBytes(generation))
                << "generation " << generation << " is not whole (" << left.size() << " bytes)";
            // What a killed write leaves beside the document is hidden from the player.
            EXPECT_EQ(std::vector<std::string>{"doc"}, visibleEntries(scratch.path()));
            lastWhole = generation;
            nextGeneration = started + 1;
        }
    }

    // A killed write's leftover does not stand in the way of the next one.
    const std::string after = documentBytes(nextGeneration);
    ASSERT_EQ(B_OK, replace_file(path.c_str(), after.data(), after.size()));
    EXPECT_TRUE(readFile(path) == after);
}
