#include "PanelTestSupport.h"
#include "ScratchDirectory.h"
#include "XServer.h"

#include "display/highScoreWindow.h"
#include "platform/app/AppDefs.h"
#include "platform/interface/Button.h"
#include "platform/interface/TextView.h"
#include "platform/storage/Directory.h"
#include "platform/storage/Path.h"
#include "protocol/MessageCodes.h"
#include "replay/ReplayFiles.h"
#include "world/Score.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// One row as the window shows it.
struct shownRow
{
    std::string rank, score, player, mark;
    bool dated;

    bool operator==(const shownRow& other) const
    {
        return rank == other.rank && score == other.score && player == other.player &&
               mark == other.mark && dated == other.dated;
    }
};

std::ostream& operator<<(std::ostream& out, const shownRow& row)
{
    return out << "[" << row.rank << "|" << row.score << "|" << row.player << "|" << row.mark << "|"
               << (row.dated ? "dated" : "undated") << "]";
}

class HighScoreWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mWindow = new highScoreWindow(mFolder.path().c_str());
        mWindow->Show();
    }
    void TearDown() override
    {
        quitWindow(mWindow);
        std::error_code error;
        for (const std::string& path : mRecordings)
            std::filesystem::remove_all(path, error);
    }

    // A file, or a folder, where the Replays folder keeps the recording of that record.
    std::string putRecording(int32 created, float score, bool asFolder = false)
    {
        BPath folder;
        EXPECT_TRUE(replaysFolder(folder, true));
        std::string path =
            std::string(folder.Path()) + "/" + recordingNameForRecord(created, score);
        if (asFolder)
            std::filesystem::create_directory(path);
        else
            std::ofstream(path) << "recording";
        mRecordings.push_back(path);
        return path;
    }

    // Each row's Watch button: "on", "off" (disabled), or "-" when the row has none.
    std::vector<std::string> watchButtons()
    {
        std::vector<std::string> buttons;
        if (!mWindow->Lock())
            return buttons;
        for (int32 row = 0; row < highScoreWindow::kRows; row++) {
            std::string name = "BtWatch" + std::to_string(row);
            BButton* button = dynamic_cast<BButton*>(mWindow->FindView(name.c_str()));
            buttons.push_back(button == nullptr ? "-" : button->IsEnabled() ? "on" : "off");
        }
        mWindow->Unlock();
        return buttons;
    }

    // Clicks the middle of a row's Watch button on screen.
    void clickWatch(int32 row)
    {
        BRect frame;
        ASSERT_TRUE(eventually([&] { return xserver::findWindowFrame("High Scores", &frame); }));
        int x = static_cast<int>(frame.left) + 443;
        int y = static_cast<int>(frame.top) + 41 + 20 * row;
        ASSERT_TRUE(xserver::xdotool("mousemove --sync " + std::to_string(x) + " " +
                                     std::to_string(y) + " sleep 0.2 click 1"));
    }

    void save(float score, const char* player, int32 created)
    {
        Score record;
        record.SetScore(score);
        record.SetPlayer(player);
        record.iTtDateTimeCreated = created;
        record.SaveInto(&mDirectory);
    }

    std::string text(const std::string& name)
    {
        // The caller must hold the window's lock. A missing view gives "(none)", which cannot be
        // mistaken for a view that is there but empty.
        BTextView* view = dynamic_cast<BTextView*>(mWindow->FindView(name.c_str()));
        return view != nullptr ? view->Text() : "(none)";
    }

    std::vector<shownRow> rows()
    {
        std::vector<shownRow> shown;
        // Without the lock the result has no rows, which never equals the padded list in
        // readAndShow, so the poll simply tries again.
        if (!mWindow->Lock())
            return shown;
        for (int32 row = 0; row < highScoreWindow::kRows; row++) {
            // Views are numbered from 0 but ranks from 1: TvRank0 shows "1.".
            std::string index = std::to_string(row);
            shown.push_back({text("TvRank" + index), text("TvScore" + index),
                             text("TvPlayer" + index), text("TvMark" + index),
                             !text("TvDate" + index).empty()});
        }
        mWindow->Unlock();
        return shown;
    }

    // Asks the window to read the folder and waits until it shows the rows expected, and
    // below them the word that there are none when none are expected.
    bool readAndShow(const std::vector<shownRow>& expected)
    {
        std::vector<shownRow> padded = expected;
        // Unused rows are compared as blanks, so a row left over from an earlier read fails the
        // match. With three records expected, the fourth row onwards must be empty.
        padded.resize(highScoreWindow::kRows, shownRow{"", "", "", "", false});
        std::string noneText = expected.empty() ? "No scores yet." : "";
        mWindow->PostMessage(kMsgReadHighScores);
        bool shown = eventually([&] { return rows() == padded && summary() == noneText; });
        if (!shown) {
            for (const shownRow& row : rows())
                std::cerr << row << "\n";
        }
        return shown;
    }

    std::string summary()
    {
        std::string shown;
        if (mWindow->Lock()) {
            shown = text("TvSummary");
            mWindow->Unlock();
        }
        return shown;
    }

    ApplicationThread mApplication;
    ScratchDirectory mFolder;
    BDirectory mDirectory{mFolder.path().c_str()};
    std::vector<std::string> mRecordings;
    highScoreWindow* mWindow = nullptr;
};

TEST_F(HighScoreWindowTest, Records_Read_ShownBestFirstWithTheNewestMarked)
{
    // Saved neither in score order nor in order of age. Bo's record goes in first but has the
    // latest creation time, so "new" must follow that time and not the order of saving; 120.4 is
    // shown as 120.
    save(120.4f, "Bo", 2000000000);
    save(250, "Ada", 1000000000);
    save(40, "Cy", 1500000000);
    // A file that holds no record must not take up a row.
    std::ofstream(mFolder.file("99000")) << "not a record";
    EXPECT_TRUE(readAndShow({{"1.", "250", "Ada", "", true},
                             {"2.", "120", "Bo", "new", true},
                             {"3.", "40", "Cy", "", true}}));
}

TEST_F(HighScoreWindowTest, RecordAddedWhileOpen_ReadAgain_ShowsIt)
{
    EXPECT_TRUE(readAndShow({}));
    // A creation time of 0 gives a row without a date, yet as the only record it is still marked
    // as the newest.
    save(75, "Dee", 0);
    EXPECT_TRUE(readAndShow({{"1.", "75", "Dee", "new", false}}));
}

TEST_F(HighScoreWindowTest, WatchButtons_EnabledForRecordsWithARecording_AskToShowIt)
{
    save(300, "Ada", 1700000000);
    save(200, "Bo", 1700000100);
    save(100, "Cy", 1700000200);
    std::string recording = putRecording(1700000000, 300);
    putRecording(1700000200, 100, true); // a folder by the name is no recording
    putRecording(1700000100, 201);       // another game's
    const std::vector<shownRow> shown = {{"1.", "300", "Ada", "", true},
                                         {"2.", "200", "Bo", "", true},
                                         {"3.", "100", "Cy", "new", true}};
    std::vector<std::string> expected(highScoreWindow::kRows, "-");
    expected[0] = "on";
    expected[1] = expected[2] = "off";
    // The rows may already show from the window's first read, before the recordings were
    // there: the buttons follow once the read asked for here is done.
    ASSERT_TRUE(readAndShow(shown));
    EXPECT_TRUE(eventually([&] { return watchButtons() == expected; }))
        << ::testing::PrintToString(watchButtons());

    // The disabled button's click, handled first, posts nothing.
    clickWatch(1);
    clickWatch(0);
    BMessage watch;
    ASSERT_TRUE(mApplication.log().waitFor(kMsgWatchReplay, &watch));
    EXPECT_EQ(recording, stringField(watch, "path"));
    mApplication.sync();
    EXPECT_EQ(1, mApplication.log().count(kMsgWatchReplay));

    // Gone from the folder, it is no longer offered once the window reads it again.
    std::filesystem::remove(recording);
    ASSERT_TRUE(readAndShow(shown));
    expected[0] = "off";
    EXPECT_TRUE(eventually([&] { return watchButtons() == expected; }))
        << ::testing::PrintToString(watchButtons());
    // An empty table has no buttons at all.
    std::vector<std::filesystem::path> records;
    for (const auto& record : std::filesystem::directory_iterator(mFolder.path()))
        records.push_back(record.path());
    for (const std::filesystem::path& record : records)
        std::filesystem::remove(record);
    ASSERT_TRUE(readAndShow({}));
    EXPECT_EQ(std::vector<std::string>(highScoreWindow::kRows, "-"), watchButtons());
}

TEST_F(HighScoreWindowTest, CloseBox_Clicked_HidesTheWindowWhichStays)
{
    EXPECT_TRUE(readAndShow({}));
    BRect frame;
    ASSERT_TRUE(eventually([&] { return xserver::findWindowFrame("High Scores", &frame); }));
    ASSERT_TRUE(xserver::clickCloseBox("High Scores"));
    EXPECT_TRUE(eventually([&] { return !xserver::findWindowFrame("High Scores", &frame); }));
    ASSERT_TRUE(mWindow->Lock());
    EXPECT_TRUE(mWindow->IsHidden());
    // Showing it through the same pointer proves that the close box only hid the window; TearDown
    // still has to quit it.
    mWindow->Show();
    mWindow->Unlock();
    EXPECT_TRUE(eventually([&] { return xserver::findWindowFrame("High Scores", &frame); }));
}

} // namespace
