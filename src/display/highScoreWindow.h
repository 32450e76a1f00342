#pragma once

// The high-score table: the ten best records of the score folder, with score, player and
// date, the most recently made one marked "new". It reads the folder again on every
// 'hsrd' (the application posts one whenever it brings the window up); closing it (its close
// box, Escape, Ctrl+W) only hides it. Its views are built in code; it reads the folder on its own
// thread.
//
// Each row is a line of text views named "TvRank<row>", "TvScore<row>", "TvPlayer<row>",
// "TvDate<row>" and "TvMark<row>", rows 0 to 9 from the top, each row 20 pixels below the
// last, and on rows that show a record a "Watch" button "BtWatch<row>", enabled only while
// the Replays folder holds the recording of that record; pressing it asks the application to
// show that replay ('wtch' with the recording's "path"). "TvSummary" below them reads "No
// scores yet." when there are none.

#include "display/hidingWindow.h"

#include <string>

class BButton;
class BView;
struct scoreTable;

class highScoreWindow : public hidingWindow
{
public:
    static const int32 kRows = 10;

    // The window, hidden, for the records in folder; nothing is read yet.
    explicit highScoreWindow(const char* folder);
    // Deletes the Watch buttons of empty rows, which are out of the view tree.
    ~highScoreWindow() override;

    // 'hsrd': reads the records and shows them. 'wtch' (from a Watch button): passed on to
    // the application with its "path".
    void MessageReceived(BMessage* message) override;

    // Reads the folder and fills the rows; on the window's thread, or with it locked.
    void readScores();

private:
    void showTable(const scoreTable& table);
    void setText(const char* prefix, int32 row, const std::string& text);
    // Shows the row's button or takes it away; enables it for the recording at path, or
    // disables it when path is empty.
    void setWatch(int32 row, bool shown, const std::string& path);

    std::string mFolder;
    BView* mBackground;
    BButton* mWatch[kRows];
};
