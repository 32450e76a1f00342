// The records the application keeps of finished games, in the player's documents folder.
#include "HubTestApp.h"
#include "ScratchDirectory.h"

#include "platform/storage/Path.h"
#include "world/ScoreTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace {

// Records scores through a HubTestApp and reads them back from disk, with XDG_DATA_HOME pointing
// to a scratch directory while a test runs. SetUp switches the variable before it creates the
// application, and TearDown destroys the application before it puts the old value back, so the
// application does not outlive its folder setting. The tests check the folder, the player name and
// the entries that readScoreTable returns.
class ScoreRecordingTest : public ::testing::Test
{
protected:
    // A data folder of each test's own, so that no test sees another's records.
    void SetUp() override
    {
        const char* data = std::getenv("XDG_DATA_HOME");
        // Copied, because the pointer from getenv may not stay good after the setenv below.
        mOldData = data != nullptr ? data : "";
        setenv("XDG_DATA_HOME", mData.path().c_str(), 1);
        app = std::make_unique<HubTestApp>();
    }
    void TearDown() override
    {
        app.reset();
        setenv("XDG_DATA_HOME", mOldData.c_str(), 1);
    }

    scoreTable recorded()
    {
        BPath folder;
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
        // returning a table cannot do.
        EXPECT_TRUE(app->getScoresDir(folder, false));
        return readScoreTable(folder.Path(), 10);
    }

    ScratchDirectory mData;
    std::string mOldData;
    std::unique_ptr<HubTestApp> app;
};

TEST_F(ScoreRecordingTest, FinishedGame_Recorded_LandsInScoresOfTheDataFolderUnderTheLoginName)
{
    BPath folder;
    ASSERT_TRUE(app->getScoresDir(folder, false));
    EXPECT_EQ(mData.path() + "/quellorbs/Scores", folder.Path());

    app->recordScore(250);
    scoreTable table = recorded();
    ASSERT_EQ(1u, table.entries.size());
    EXPECT_EQ(250, table.entries[0].score);
    const passwd* login = getpwuid(getuid());
    ASSERT_NE(nullptr, login);
    EXPECT_EQ(login->pw_name, table.entries[0].player);
    EXPECT_EQ(0, table.newest);
}

TEST_F(ScoreRecordingTest, PlayerNames_Set_AreRecordedAsTheTableCanShowThem)
{
    struct nameCase
    {
        const char* given;
        std::string recorded;
    };
    const passwd* login = getpwuid(getuid());
    ASSERT_NE(nullptr, login);
    // 66 bytes: 63 letters, a two-byte UTF-8 character in bytes 64 and 65, and one more letter, so
    // a plain cut at 64 would leave half a character.
    const std::string tooLong = std::string(63, 'a') + "\xc3\xa9" + "z";
    const nameCase cases[] = {
        {"Ada", "Ada"},
        {"tab\there", "tab?here"},
        {"", login->pw_name},
        {nullptr, login->pw_name},
        // Cut to 64 bytes between two characters: 63 letters and a two-byte one do not fit.
        {tooLong.c_str(), std::string(63, 'a')},
    };
    for (const nameCase& expected : cases) {
        app->setPlayerName(expected.given);
        EXPECT_EQ(expected.recorded, app->playerName());
    }

    app->setPlayerName("Grace");
    app->recordScore(10);
    scoreTable table = recorded();
    ASSERT_EQ(1u, table.entries.size());
    EXPECT_EQ("Grace", table.entries[0].player);
}

} // namespace
