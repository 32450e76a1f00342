#include "ScratchDirectory.h"

#include "platform/app/Message.h"
#include "platform/storage/Directory.h"
#include "world/Score.h"
#include "world/ScoreTable.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

std::vector<char> flattened(const BMessage& message)
{
    // The buffer must have its full size before Flatten writes into it. A failure is reported with
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    std::vector<char> bytes(static_cast<size_t>(message.FlattenedSize()));
    EXPECT_EQ(B_OK, message.Flatten(bytes.data(), static_cast<ssize_t>(bytes.size())));
    return bytes;
}

// Builds a record field by field, so a test can choose values and file names freely instead of
// going through Score.
std::vector<char> recordBytes(float score, const std::string& player, int64 created = 1000)
{
    BMessage archive;
    archive.AddFloat("iFScore", score);
    archive.AddString("iCPlayer", player.c_str());
    archive.AddString("iCVersion", "1.1");
    archive.AddInt64("iTtDateTimeCreated", created);
    return flattened(archive);
}

void writeFile(const std::string& path, const std::vector<char>& bytes)
{
    // Opening the stream creates the file, so an empty byte list still leaves a file of length
    // zero.
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct refusedCase
{
    const char* what;
    std::vector<char> bytes;
};

// Each entry starts from something close to a good record and spoils it. The name of 65 characters
// is one more than the 64 accepted in the next test, and the int32 score has the right name and
// value but the wrong type.
std::vector<refusedCase> refusedCases()
{
    std::vector<char> whole = recordBytes(250, "Ada");
    BMessage noScore;
    noScore.AddString("iCPlayer", "Ada");
    BMessage scoreOfAnotherType;
    scoreOfAnotherType.AddInt32("iFScore", 250);
    BMessage foreign;
    foreign.AddString("class", "ship");
    foreign.AddFloat("iGlfSize", 2.5f);
    std::vector<char> oversized = recordBytes(1, std::string(20000, 'x'));
    return {
        {"nothing", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"cut short", std::vector<char>(whole.begin(), whole.end() - 3)},
        {"no score", flattened(noScore)},
        {"score of another type", flattened(scoreOfAnotherType)},
        {"another kind of archive", flattened(foreign)},
        {"not a number", recordBytes(std::numeric_limits<float>::quiet_NaN(), "Ada")},
        {"infinite", recordBytes(std::numeric_limits<float>::infinity(), "Ada")},
        {"negative", recordBytes(-1, "Ada")},
        {"beyond any game", recordBytes(1e20f, "Ada")},
        {"long player name", recordBytes(1, std::string(65, 'x'))},
        {"control character", recordBytes(1, "Ada\x1b[2J")},
        {"too large", oversized},
    };
}

TEST(ScoreRecordReadTest, DamagedOrForeignBytes_Read_AreRefusedAndLeaveTheEntry)
{
    for (const refusedCase& refused : refusedCases()) {
        scoreEntry entry;
        // A marker value: a refused read must leave the caller's entry as it was, not half filled.
        entry.player = "untouched";
        EXPECT_FALSE(readScoreRecord(refused.bytes.data(), refused.bytes.size(), &entry))
            << refused.what;
        EXPECT_EQ("untouched", entry.player) << refused.what;
    }
}

TEST(ScoreRecordReadTest, SavedRecord_Read_GivesScorePlayerAndDate)
{
    // Sits on the accepted edge, with a name of exactly 64 characters and a date before 1970.
    std::vector<char> bytes = recordBytes(250, std::string(64, 'n'), -7);
    scoreEntry entry;
    ASSERT_TRUE(readScoreRecord(bytes.data(), bytes.size(), &entry));
    EXPECT_EQ(250, entry.score);
    EXPECT_EQ(std::string(64, 'n'), entry.player);
    EXPECT_EQ(-7, entry.created);
}

class ScoreTableTest : public ::testing::Test
{
protected:
    void save(float score, const char* player, int32 created)
    {
        Score record;
        record.SetScore(score);
        record.SetPlayer(player);
        // Replaces the creation time that the Score constructor took from the clock, so tests
        // control which record is newest.
        record.iTtDateTimeCreated = created;
        record.SaveInto(&mDirectory);
    }

    std::vector<float> scores(const scoreTable& table) const
    {
        std::vector<float> values;
        for (const scoreEntry& entry : table.entries)
            values.push_back(entry.score);
        return values;
    }

    // Must stay declared before mDirectory, whose initialiser uses this folder's path.
    ScratchDirectory mFolder;
    BDirectory mDirectory{mFolder.path().c_str()};
};

TEST_F(ScoreTableTest, RecordsAmongDamagedAndForeignFiles_Read_BestFirstOthersSkipped)
{
    save(40, "Cy", 300);
    save(250, "Ada", 100);
    save(120, "Bo", 200);
    writeFile(mFolder.file("99000"), {'n', 'o', 'p', 'e'});
    writeFile(mFolder.file("notes.txt"), std::vector<char>(100, 'x'));
    writeFile(mFolder.file("empty"), {});
    std::vector<char> whole = recordBytes(9000, "Cut");
    writeFile(mFolder.file("91000"), std::vector<char>(whole.begin(), whole.end() - 1));
    writeFile(mFolder.file("huge"), std::vector<char>(kMaxScoreFileSize + 1, '\0'));
    // A hidden file is a record being written, not yet one of the folder's.
    writeFile(mFolder.file(".99000.abc123"), recordBytes(1000, "Hidden"));
    ASSERT_EQ(0, mkdir(mFolder.file("90000").c_str(), 0755));

    testing::internal::CaptureStderr();
    scoreTable table = readScoreTable(mFolder.path().c_str(), 10);
    std::string said = testing::internal::GetCapturedStderr();
    // Each file left out is said in a line of its own; the hidden file and the folder are
    // no records to leave out.
    for (const char* skipped : {"99000", "notes.txt", "empty", "91000", "huge"})
        EXPECT_NE(std::string::npos, said.find("quellorbs: " + mFolder.file(skipped) +
                                               ": not a score record; left out of the "
                                               "high-score table\n"))
            << skipped << " in: " << said;
    EXPECT_EQ(5, std::count(said.begin(), said.end(), '\n')) << said;
    ASSERT_EQ((std::vector<float>{250, 120, 40}), scores(table));
    EXPECT_EQ("Ada", table.entries[0].player);
    EXPECT_EQ(100, table.entries[0].created);
    EXPECT_EQ("Cy", table.entries[2].player);
    EXPECT_EQ(2, table.newest);
}

TEST_F(ScoreTableTest, MoreRecordsThanRows_Read_KeepsTheBestAndMarksTheNewestOnlyWhenListed)
{
    // The newest record has the lowest score of all.
    for (int i = 1; i <= 12; i++)
        save(static_cast<float>(i * 10), "P", 1000 - i);
    save(5, "Latest", 5000);

    scoreTable table = readScoreTable(mFolder.path().c_str(), 10);
    ASSERT_EQ(10u, table.entries.size());
    EXPECT_EQ(120, table.entries.front().score);
    EXPECT_EQ(30, table.entries.back().score);
    // Scores 120 down to 30 fill the ten rows. The latest record scored 5 and is not listed, so
    // newest is -1 and does not fall back to the latest of the listed rows.
    EXPECT_EQ(-1, table.newest);

    save(1000, "Later", 6000);
    table = readScoreTable(mFolder.path().c_str(), 10);
    EXPECT_EQ(0, table.newest);
    EXPECT_EQ("Later", table.entries[0].player);
}

TEST_F(ScoreTableTest, EqualScores_Read_TheEarlierRecordRanksFirst)
{
    // Written by hand because Score would give both records the same file name and the second
    // would replace the first. The later record gets the name that sorts first, so file name order
    // cannot produce the expected result.
    writeFile(mFolder.file("a"), recordBytes(70, "Second", 900));
    writeFile(mFolder.file("b"), recordBytes(70, "First", 100));
    scoreTable table = readScoreTable(mFolder.path().c_str(), 10);
    ASSERT_EQ(2u, table.entries.size());
    EXPECT_EQ("First", table.entries[0].player);
    EXPECT_EQ(1, table.newest);
}

TEST_F(ScoreTableTest, MissingFolder_Read_GivesAnEmptyTable)
{
    // A folder that cannot be read gives the same result as one without records.
    scoreTable table = readScoreTable(mFolder.file("none").c_str(), 10);
    EXPECT_TRUE(table.entries.empty());
    EXPECT_EQ(-1, table.newest);
}

} // namespace
