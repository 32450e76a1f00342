#include "FileAttributes.h"
#include "ScratchDirectory.h"

#include "platform/app/Message.h"
#include "platform/storage/Directory.h"
#include "world/Score.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<char> flattened(const BMessage& message)
{
    // Sized up front because Flatten fills memory the caller provides.
    std::vector<char> bytes(static_cast<size_t>(message.FlattenedSize()));
    EXPECT_EQ(B_OK, message.Flatten(bytes.data(), static_cast<ssize_t>(bytes.size())));
    return bytes;
}

std::vector<char> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every name in the folder, hidden ones too.
std::set<std::string> namesIn(const std::string& folder)
{
    std::set<std::string> names;
    DIR* listing = opendir(folder.c_str());
    // A folder that cannot be opened looks the same as an empty one to the caller.
    if (listing == nullptr)
        return names;
    while (dirent* item = readdir(listing)) {
        std::string name = item->d_name;
        // Hidden names stay in the set, so a temporary file left behind by a save makes the
        // comparison fail.
        if (name != "." && name != "..")
            names.insert(name);
    }
    closedir(listing);
    return names;
}

std::string typeCode(uint32 code)
{
    // The code's four bytes in the machine's own order, as they stand at the front of a stored
    // attribute.
    return std::string(reinterpret_cast<const char*>(&code), sizeof(code));
}

// Copies the object's memory as it is, so it suits plain numbers and not types that hold pointers.
template <class Value> std::string bytesOf(const Value& value)
{
    return std::string(reinterpret_cast<const char*>(&value), sizeof(value));
}

// The record as the file's contents restore it.
std::unique_ptr<Score> restoredFrom(const std::string& path)
{
    std::vector<char> bytes = fileBytes(path);
    BMessage archive;
    // Null means the bytes were no readable message; callers assert on that before using the
    // record.
    if (archive.Unflatten(bytes.data(), static_cast<ssize_t>(bytes.size())) != B_OK)
        return nullptr;
    return std::make_unique<Score>(&archive);
}

TEST(ScoreTest, DefaultRecord_ArchivedAndRestored_KeepsItsValuesAndLeavesUnsetDatesOut)
{
    // The clock is read on both sides of the constructor, so the check holds even if the second
    // changes in between.
    time_t before = std::time(nullptr);
    Score original;
    time_t after = std::time(nullptr);
    EXPECT_GE(original.GetDate(Score::sdCreated), before);
    EXPECT_LE(original.GetDate(Score::sdCreated), after);

    BMessage archive;
    ASSERT_EQ(B_OK, original.Archive(&archive));
    // The score, the two texts and the one date that is set; no "class".
    EXPECT_EQ(4, archive.CountNames(B_ANY_TYPE));
    EXPECT_FALSE(archive.HasInt64("iTtDateTimeSent"));
    EXPECT_FALSE(archive.HasInt64("iTtDateTimeReceived"));
    int64 created = 0;
    EXPECT_EQ(B_OK, archive.FindInt64("iTtDateTimeCreated", &created));

    Score restored(&archive);
    EXPECT_TRUE(restored.IsValid());
    EXPECT_EQ(0, restored.GetScore());
    EXPECT_STREQ("", restored.GetPlayer());
    EXPECT_STREQ("1.1", restored.GetVersion());
    EXPECT_EQ(original.GetDate(Score::sdCreated), restored.GetDate(Score::sdCreated));
    // A date left out of the archive comes back as 0, the same value as one that was never set.
    EXPECT_EQ(0, restored.GetDate(Score::sdSent));
    EXPECT_EQ(0, restored.GetDate(Score::sdReceived));
}

TEST(ScoreTest, SetToNowReceived_ChangesOnlyTheReceivedDate)
{
    Score record;
    // Both other dates get distinct values, so stamping the wrong one would show.
    record.iTtDateTimeCreated = 1000;
    record.iTtDateTimeSent = 2000;
    time_t before = std::time(nullptr);
    record.SetToNow(Score::sdReceived);
    EXPECT_EQ(1000, record.GetDate(Score::sdCreated));
    EXPECT_EQ(2000, record.GetDate(Score::sdSent));
    EXPECT_GE(record.GetDate(Score::sdReceived), before);
    // A value that names none of the three dates yields 0 instead of one of the stored dates.
    EXPECT_EQ(0, record.GetDate(static_cast<Score::ScoreDate>(3)));
}

TEST(ScoreTest, EmptyMessage_Restored_IsInvalidAndEmpty)
{
    BMessage empty;
    // Restoring from an empty message still gives an object, so callers must ask IsValid and not
    // test for null. Its version is empty as well: "1.1" is a default of new records, not of
    // restored ones.
    std::unique_ptr<BArchivable> made(Score::Instantiate(&empty));
    Score* record = dynamic_cast<Score*>(made.get());
    ASSERT_NE(nullptr, record);
    EXPECT_FALSE(record->IsValid());
    EXPECT_EQ(0, record->GetScore());
    EXPECT_STREQ("", record->GetPlayer());
    EXPECT_STREQ("", record->GetVersion());
    EXPECT_EQ(0, record->GetDate(Score::sdCreated));
}

TEST(ScoreTest, ArchiveWithoutScore_Restored_ReadsNothingElse)
{
    BMessage archive;
    archive.AddString("iCPlayer", "someone");
    archive.AddInt64("iTtDateTimeCreated", 5);
    // The score is the required field. Without it the record is invalid and the player and date
    // that are present stay unread.
    Score record(&archive);
    EXPECT_FALSE(record.IsValid());
    EXPECT_STREQ("", record.GetPlayer());
    EXPECT_EQ(0, record.GetDate(Score::sdCreated));
}

TEST(ScoreTest, Dates_ArchivedAndRestored_AreSignExtendedThenCutTo32Bits)
{
    Score record;
    record.iTtDateTimeCreated = -5;
    record.iTtDateTimeSent = 0x7fffffff;
    BMessage archive;
    record.Archive(&archive);
    int64 created = 0;
    ASSERT_EQ(B_OK, archive.FindInt64("iTtDateTimeCreated", &created));
    EXPECT_EQ(-5, created);

    BMessage wide;
    wide.AddFloat("iFScore", 1);
    // Memory holds 32 bits and the archive 64. Restoring keeps the low half, so 0x100000007
    // becomes 7 and 0xfffffffe, read as signed, becomes -2. In the other direction -5 must stay -5
    // and not turn into a large positive number.
    wide.AddInt64("iTtDateTimeCreated", 0x100000007LL);
    wide.AddInt64("iTtDateTimeReceived", 0xfffffffeLL);
    Score restored(&wide);
    EXPECT_TRUE(restored.IsValid());
    EXPECT_EQ(7, restored.GetDate(Score::sdCreated));
    EXPECT_EQ(-2, restored.GetDate(Score::sdReceived));
    EXPECT_STREQ("", restored.GetVersion());
}

TEST(ScoreTest, Texts_SetAndRestored_AreTheRecordsOwnCopies)
{
    std::string name = "Ada";
    Score record;
    record.SetPlayer(name.c_str());
    record.SetVersion("2.0");
    // Changes the caller's buffer after the call; the record would now read "Bob" if it had kept
    // the pointer.
    name = "Bob";
    EXPECT_STREQ("Ada", record.GetPlayer());
    // Null is accepted and clears the name to an empty string.
    record.SetPlayer(nullptr);
    EXPECT_STREQ("", record.GetPlayer());

    char* text = nullptr;
    BMessage archive;
    archive.AddString("present", "here");
    // A missing name leaves the output pointer alone, so it has to be set to null beforehand to be
    // testable.
    getString(&archive, "absent", &text);
    EXPECT_EQ(nullptr, text);
    getString(&archive, "present", &text);
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ("here", text);
    // getString hands over an array that the caller must release with delete[].
    delete[] text;
}

class ScoreFileTest : public ::testing::Test
{
protected:
    // Has to come before mDirectory, which is built from its path.
    ScratchDirectory mFolder;
    BDirectory mDirectory{mFolder.path().c_str()};
};

// The name is 100000 less the score, 100000 - 250 = 99750, which makes an ascending list of names
// run from best to worst.
TEST_F(ScoreFileTest, Score250_Saved_FileNamed99750HoldsTheArchiveAndTheSixAttributes)
{
    Score record;
    record.SetScore(250);
    record.SetPlayer("Ada");
    record.iTtDateTimeSent = 77;
    record.SaveInto(&mDirectory);

    ASSERT_EQ((std::set<std::string>{"99750"}), namesIn(mFolder.path()));
    std::string path = mFolder.file("99750");
    BMessage archive;
    record.Archive(&archive);
    // The contents are exactly the flattened archive, with nothing before or after it.
    EXPECT_EQ(flattened(archive), fileBytes(path));
    std::unique_ptr<Score> restored = restoredFrom(path);
    ASSERT_NE(nullptr, restored);
    EXPECT_EQ(250, restored->GetScore());
    EXPECT_STREQ("Ada", restored->GetPlayer());

    // Comes after the checks of name and contents, so those still run where attributes are not
    // kept. The skip leaves the test at once.
    if (!keepsUserAttributes(path))
        GTEST_SKIP() << "the scratch file system keeps no user attributes";
    struct attributeCase
    {
        const char* name;
        std::string value;
    };
    // Each value is a four-byte type code followed by the raw data. Texts include their closing
    // zero, so "Ada" takes 4 bytes. Dates take 4 bytes, not the archive's 8, and the unset
    // received date is still written, as 0.
    const attributeCase attributes[] = {
        {"user.Score", typeCode(B_FLOAT_TYPE) + bytesOf(250.0f)},
        {"user.Player", typeCode(B_STRING_TYPE) + std::string("Ada", 4)},
        {"user.Create Date", typeCode(B_TIME_TYPE) + bytesOf(record.iTtDateTimeCreated)},
        {"user.Sent Date", typeCode(B_TIME_TYPE) + bytesOf(int32(77))},
        {"user.Received Date", typeCode(B_TIME_TYPE) + bytesOf(int32(0))},
        {"user.Version", typeCode(B_STRING_TYPE) + std::string("1.1", 4)},
    };
    for (const attributeCase& expected : attributes)
        EXPECT_EQ(expected.value, rawAttribute(path, expected.name)) << expected.name;
}

TEST_F(ScoreFileTest, Scores_Saved_NameTheFileOneHundredThousandLessTheRoundedScore)
{
    struct nameCase
    {
        float score;
        const char* name;
    };
    // The score is rounded before it is subtracted: 0.6 becomes 1 and gives 99999, and 99999.6
    // becomes 100000 and gives 0. Names are not padded with zeros, and a score above 100000 gives
    // a negative number.
    for (const nameCase& expected : {nameCase{0.6f, "99999"}, nameCase{0, "100000"},
                                     nameCase{99999.6f, "0"}, nameCase{100250, "-250"}}) {
        // A new folder for each case, so the expected set holds just that one name.
        ScratchDirectory folder;
        BDirectory directory(folder.path().c_str());
        Score record;
        record.SetScore(expected.score);
        record.SaveInto(&directory);
        EXPECT_EQ((std::set<std::string>{expected.name}), namesIn(folder.path())) << expected.score;
    }
}

TEST_F(ScoreFileTest, EqualScore_SavedAgain_ReplacesTheFileWholeWithItsAttributes)
{
    Score first;
    first.SetScore(250);
    first.SetPlayer("a much longer name than the second one");
    first.SaveInto(&mDirectory);
    Score second;
    second.SetScore(250.2f);
    second.SetPlayer("Bo");
    second.SaveInto(&mDirectory);

    ASSERT_EQ((std::set<std::string>{"99750"}), namesIn(mFolder.path()));
    const std::string path = mFolder.file("99750");
    std::unique_ptr<Score> restored = restoredFrom(path);
    ASSERT_NE(nullptr, restored);
    EXPECT_STREQ("Bo", restored->GetPlayer());
    EXPECT_FLOAT_EQ(250.2f, restored->GetScore());
    if (keepsUserAttributes(path)) {
        EXPECT_EQ(typeCode(B_STRING_TYPE) + std::string("Bo", 3),
                  rawAttribute(path, "user.Player"));
        EXPECT_EQ(typeCode(B_FLOAT_TYPE) + bytesOf(250.2f), rawAttribute(path, "user.Score"));
    }
}

TEST_F(ScoreFileTest, FolderNotThere_Saved_LeavesNothingAnywhere)
{
    BDirectory missing(mFolder.file("gone").c_str());
    Score record;
    record.SaveInto(&missing);
    // Null is tolerated just like a folder that does not exist; both calls do nothing.
    record.SaveInto(nullptr);
    EXPECT_TRUE(namesIn(mFolder.path()).empty());
}

TEST_F(ScoreFileTest, NameTakenByAFolderOrAReadOnlyRecord_Saved_LeavesItAsItWasAndNoHiddenFile)
{
    Score old;
    old.SetScore(250);
    old.SetPlayer("Ada");
    old.SaveInto(&mDirectory);
    const std::string record = mFolder.file("99750");
    ASSERT_EQ(0, chmod(record.c_str(), 0444));
    const std::vector<char> recordBytes = fileBytes(record);
    ASSERT_EQ(B_OK, mDirectory.CreateDirectory("99000", nullptr));

    for (float score : {250.0f, 1000.0f}) {
        Score record;
        record.SetScore(score);
        record.SetPlayer("Bo");
        record.SaveInto(&mDirectory);
    }
    EXPECT_EQ((std::set<std::string>{"99750", "99000"}), namesIn(mFolder.path()));
    EXPECT_TRUE(namesIn(mFolder.file("99000")).empty());
    EXPECT_EQ(recordBytes, fileBytes(record));
}

} // namespace
