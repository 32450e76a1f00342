#include "ScratchDirectory.h"

#include "replay/ReplayFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

std::set<std::string> namesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The folder keeps the recordings of the table's games whatever their age, the newest others
// up to the count, and everything that is no recording.
TEST(ReplayFiles, Prune_KeepsTheTablesRecordingsAndTheNewestOthers)
{
    ScratchDirectory folder;
    const auto now = fs::file_time_type::clock::now();
    auto make = [&](const std::string& name, int minutesAgo) {
        std::ofstream(folder.file(name)) << "x";
        fs::last_write_time(folder.file(name), now - std::chrono::minutes(minutesAgo));
    };
    for (int i = 0; i < 25; i++)
        make("game " + std::to_string(i) + ".replay", i); // game 0 the newest
    make("old record.replay", 1000);
    make("notes.txt", 2000);
    fs::create_directory(folder.file("folder.replay"));

    pruneRecordings(folder.path().c_str(), {"old record.replay"}, 20);

    std::set<std::string> expected = {"old record.replay", "notes.txt", "folder.replay"};
    for (int i = 0; i < 20; i++)
        expected.insert("game " + std::to_string(i) + ".replay");
    EXPECT_EQ(namesIn(folder.path()), expected);
}

TEST(ReplayFiles, Names_FollowTheRecordOrTheGamesStartInUtc)
{
    EXPECT_EQ(recordingNameForRecord(1767540612, 1234.4f),
              "2026-01-04 15.30.12 1234 points.replay");
    EXPECT_EQ(recordingNameForGame(0), "1970-01-01 00.00.00.replay");
}

} // namespace
