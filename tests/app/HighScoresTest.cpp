// A game that ends is recorded, and the high-score table lists it.
#include "GameFixture.h"

#include "platform/storage/Directory.h"
#include "world/Score.h"

#include <cstdlib>
#include <dirent.h>

using namespace std::chrono_literals;

namespace {

const char* const kHighScoresTitle = "High Scores";

// Cells of the table in the window's content area: rows 20 pixels apart from 34 down.
ScreenRect scoreCell(int row)
{
    return {40, 34 + 20 * row, 120, 48 + 20 * row};
}

// The "Score" heading above the first row.
const ScreenRect kScoreHeading = {40, 10, 120, 24};

ScreenRect playerCell(int row)
{
    return {126, 34 + 20 * row, 270, 48 + 20 * row};
}

// The names of the records in folder, hidden files left out.
std::vector<std::string> recordNames(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr)
        return names;
    while (dirent* item = readdir(listing)) {
        if (item->d_name[0] != '.')
            names.push_back(item->d_name);
    }
    closedir(listing);
    return names;
}

class HighScoresTest : public OwnDataGameFixture
{
protected:
    std::string scoresFolder() const { return gameDataFolder() + "/Scores"; }

    // Opens the table from the panel and waits for it.
    ScreenWindow openTable()
    {
        clickOnPanel(panel::kHighScores);
        return waitForWindow(kHighScoresTitle);
    }

    void closeTable(const ScreenWindow& table)
    {
        ASSERT_TRUE(mScreen->requestClose(table));
        ASSERT_TRUE(eventually([&] { return mScreen->windowsTitled(kHighScoresTitle).empty(); }));
    }

    Picture capture(const ScreenWindow& window, const ScreenRect& cell) const
    {
        return mScreen->capture({window.frame.left + cell.left, window.frame.top + cell.top,
                                 window.frame.left + cell.right, window.frame.top + cell.bottom});
    }
};

TEST_F(HighScoresTest, ShipBurstByRamming_RecordIsWrittenAndTheTableListsIt)
{
    // Before any game has ended the table is empty: its first score cell is all background.
    // The heading shows that the window has been drawn, so the cell is not of a window
    // the display has not painted yet.
    ScreenWindow table = openTable();
    ASSERT_NE(0u, table.id);
    Picture blankCell;
    ASSERT_TRUE(eventually([&] {
        blankCell = capture(table, scoreCell(0));
        return capture(table, kScoreHeading).differingPixels(blankCell) > 0 &&
               blankCell.pixelsOtherThan(blankCell.pixels.front()) == 0 &&
               blankCell.differingPixels(capture(table, scoreCell(1))) == 0;
    }));
    closeTable(table);

    // Full speed ahead while turning and firing: rocks are rammed until the shields are gone.
    ScreenWindow game = waitForWindow(kGameTitle);
    ASSERT_TRUE(mScreen->focus(game));
    ASSERT_TRUE(mScreen->xdotool("keydown space keydown KP_Up keydown Down"));
    bool recorded = eventually([&] { return recordNames(scoresFolder()).size() == 1; }, 130s);
    mScreen->xdotool("keyup space keyup KP_Up keyup Down");
    ASSERT_TRUE(recorded) << "no record of the game appeared in " << scoresFolder();
    std::string name = recordNames(scoresFolder()).front();
    float score = 100000 - std::stof(name);

    table = openTable();
    ASSERT_NE(0u, table.id);
    Picture programsScore;
    ASSERT_TRUE(eventually([&] {
        programsScore = capture(table, scoreCell(0));
        return programsScore.differingPixels(blankCell) > 0;
    })) << "the table's first row stayed empty";
    Picture programsPlayer = capture(table, playerCell(0));
    closeTable(table);

    // A better record of the test's own goes first; the program's moves one row down, its
    // score and player drawn as before, and nothing else is listed.
    BDirectory folder(scoresFolder().c_str());
    Score better;
    better.SetScore(score + 1000);
    better.SetPlayer("someone else");
    better.SaveInto(&folder);
    ASSERT_EQ(2u, recordNames(scoresFolder()).size());
    table = openTable();
    ASSERT_NE(0u, table.id);
    EXPECT_TRUE(eventually([&] {
        return capture(table, scoreCell(1)).differingPixels(programsScore) == 0 &&
               capture(table, playerCell(1)).differingPixels(programsPlayer) == 0;
    })) << "the program's record (file "
        << name << ") is not in the second row";
    EXPECT_GT(capture(table, scoreCell(0)).differingPixels(programsScore), 0);
    EXPECT_EQ(0, capture(table, scoreCell(2)).differingPixels(blankCell));
}

} // namespace
