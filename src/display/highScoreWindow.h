#pragma once

// The high-score table: the ten best records of the score folder, with score, player and
// date, the most recently made one marked "new". It reads the folder again on every
// 'hsrd' (the application posts one whenever it brings the window up); closing it only
// hides it. Its views are built in code; it reads the folder on its own thread.
//
// Each row is a line of text views named "TvRank<row>", "TvScore<row>", "TvPlayer<row>",
// "TvDate<row>" and "TvMark<row>", rows 0 to 9 from the top, each row 20 pixels below the
// last; "TvSummary" below them reads "No scores yet." when there are none.

#include "platform/interface/Window.h"

#include <string>

struct scoreTable;

class highScoreWindow : public BWindow
{
public:
    static const int32 kRows = 10;

    // The window, hidden, for the records in folder; nothing is read yet.
    explicit highScoreWindow(const char* folder);

    // 'hsrd': reads the records and shows them.
    void MessageReceived(BMessage* message) override;
    // Hides the window and refuses: it stays until the program ends.
    bool QuitRequested() override;

    // Reads the folder and fills the rows; on the window's thread, or with it locked.
    void readScores();

private:
    void showTable(const scoreTable& table);
    void setText(const char* prefix, int32 row, const std::string& text);

    std::string mFolder;
};
