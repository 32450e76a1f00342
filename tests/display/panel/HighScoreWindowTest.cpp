/*
 * Saves score records into a scratch folder, has the window read them, and compares what its text
 * views show with the rows expected. The window reads on its own thread after kMsgReadHighScores,
 * so readAndShow polls until the rows and the summary match or time runs out. Each poll takes the
 * window's lock to copy the texts out. The last test closes the window on the screen and shows it
 * again.
 */
#include "PanelTestSupport.h"
#include "ScratchDirectory.h"
#include "XServer.h"

#include "display/highScoreWindow.h"
#include "platform/app/AppDefs.h"
#include "platform/interface/TextView.h"
#include "platform/storage/Directory.h"
#include "protocol/MessageCodes.h"
#include "world/Score.h"

#include <gtest/gtest.h>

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
    void TearDown() override { quitWindow(mWindow); }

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

    ScratchDirectory mFolder;
    // Opened from mFolder's path, so it has to be declared after mFolder.
    BDirectory mDirectory{mFolder.path().c_str()};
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
