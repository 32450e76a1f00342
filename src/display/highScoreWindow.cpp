#include "display/highScoreWindow.h"

#include "display/shownText.h"
#include "platform/app/AppDefs.h"
#include "platform/app/Message.h"
#include "platform/interface/Button.h"
#include "platform/interface/TextView.h"
#include "platform/interface/View.h"
#include "platform/storage/Path.h"
#include "protocol/ApplicationPost.h"
#include "protocol/MessageCodes.h"
#include "replay/ReplayFiles.h"
#include "world/ScoreTable.h"

#include <cstdio>
#include <ctime>
#include <filesystem>

namespace {

// Beside the first game window, which it does not cover.
const BRect kFrame(570, 50, 1049, 330);
const uint32 kFixed = B_FOLLOW_LEFT | B_FOLLOW_TOP;
const float kRowTop = 34;
const float kRowHeight = 20;
const float kTextHeight = 14;
// Beside the mark, a little taller than the row's text and centred on it.
const BRect kWatchColumn(416, -2, 470, 16);

struct column
{
    const char* prefix;
    const char* heading;
    float left, right;
};

const column kColumns[] = {
    {"TvRank", "", 10, 34},       {"TvScore", "Score", 40, 120}, {"TvPlayer", "Player", 126, 270},
    {"TvDate", "Date", 276, 380}, {"TvMark", "", 386, 410},
};
const int32 kColumnCount = sizeof(kColumns) / sizeof(kColumns[0]);

// Row 2 of the Score column, for example, has its top at 34 + 2 * 20 = 74 and gives the rectangle
// (40, 74, 120, 88).
BRect cellFrame(int32 row, int32 index)
{
    const column& each = kColumns[index];
    float top = kRowTop + row * kRowHeight;
    return BRect(each.left, top, each.right, top + kTextHeight);
}

// The recording of the entry in the Replays folder, or "" when it has none there.
std::string recordingOf(const scoreEntry& entry)
{
    BPath folder;
    if (!replaysFolder(folder, false))
        return "";
    std::filesystem::path path =
        std::filesystem::path(folder.Path()) / recordingNameForRecord(entry.created, entry.score);
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) ? path.string() : "";
}

std::string dateText(int32 created)
{
    // A creation time of 0 leaves the cell blank instead of showing the start of 1970.
    if (created == 0)
        return "";
    time_t when = static_cast<time_t>(created);
    struct tm local;
    if (localtime_r(&when, &local) == nullptr)
        return "";
    char text[32];
    if (std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M", &local) == 0)
        return "";
    return text;
}

} // namespace

highScoreWindow::highScoreWindow(const char* folder)
    : hidingWindow(kFrame, "High Scores", B_TITLED_WINDOW,
                   B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_ASYNCHRONOUS_CONTROLS),
      mFolder(folder != nullptr ? folder : ""), mBackground(nullptr), mWatch()
{
    BView* background = new BView(Bounds(), "VBackground", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
    background->SetViewColor(220, 220, 220);
    AddChild(background);
    mBackground = background;

    for (const column& each : kColumns) {
        if (each.heading[0] != '\0')
            background->AddChild(makeShownText(BRect(each.left, 10, each.right, 10 + kTextHeight),
                                               nullptr, each.heading));
    }
    for (int32 row = 0; row < kRows; row++) {
        for (int32 index = 0; index < kColumnCount; index++) {
            std::string name = kColumns[index].prefix + std::to_string(row);
            background->AddChild(makeShownText(cellFrame(row, index), name.c_str(), ""));
        }
        float top = kRowTop + row * kRowHeight;
        std::string name = "BtWatch" + std::to_string(row);
        // Out of the tree until the row shows a record.
        mWatch[row] = new BButton(BRect(kWatchColumn.left, top + kWatchColumn.top,
                                        kWatchColumn.right, top + kWatchColumn.bottom),
                                  name.c_str(), "Watch", nullptr, kFixed);
        mWatch[row]->SetEnabled(false);
    }
    float summaryTop = kRowTop + kRows * kRowHeight + 6;
    background->AddChild(
        makeShownText(BRect(10, summaryTop, 410, summaryTop + kTextHeight), "TvSummary", ""));
}

highScoreWindow::~highScoreWindow()
{
    for (BButton* watch : mWatch) {
        if (watch->Parent() == nullptr)
            delete watch;
    }
}

void highScoreWindow::MessageReceived(BMessage* message)
{
    switch (message->what) {
    case kMsgReadHighScores:
        readScores();
        break;
    case kMsgWatchReplay: {
        // Only the path goes on, not the button's own fields.
        const char* path = nullptr;
        if (message->FindString("path", &path) == B_OK && path != nullptr && path[0] != '\0') {
            BMessage watch(kMsgWatchReplay);
            watch.AddString("path", path);
            postToApplication(&watch);
        }
        break;
    }
    default:
        BWindow::MessageReceived(message);
        break;
    }
}

void highScoreWindow::readScores()
{
    showTable(readScoreTable(mFolder.c_str(), kRows));
}

void highScoreWindow::showTable(const scoreTable& table)
{
    for (int32 row = 0; row < kRows; row++) {
        bool filled = row < static_cast<int32>(table.entries.size());
        std::string rank, score, player, date, mark, recording;
        if (filled) {
            const scoreEntry& entry = table.entries[row];
            char number[64];
            std::snprintf(number, sizeof(number), "%.0f", static_cast<double>(entry.score));
            rank = std::to_string(row + 1) + ".";
            score = number;
            player = entry.player;
            date = dateText(entry.created);
            mark = row == table.newest ? "new" : "";
            recording = recordingOf(entry);
        }
        setText("TvRank", row, rank);
        setText("TvScore", row, score);
        setText("TvPlayer", row, player);
        setText("TvDate", row, date);
        setText("TvMark", row, mark);
        setWatch(row, filled, recording);
    }
    BTextView* summary = dynamic_cast<BTextView*>(FindView("TvSummary"));
    if (summary != nullptr)
        summary->SetText(table.entries.empty() ? "No scores yet." : "");
}

void highScoreWindow::setText(const char* prefix, int32 row, const std::string& text)
{
    BTextView* view = dynamic_cast<BTextView*>(FindView((prefix + std::to_string(row)).c_str()));
    if (view != nullptr)
        view->SetText(text.c_str());
}

void highScoreWindow::setWatch(int32 row, bool shown, const std::string& path)
{
    BButton* watch = mWatch[row];
    if (shown && watch->Parent() == nullptr)
        mBackground->AddChild(watch);
    else if (!shown && watch->Parent() != nullptr)
        watch->RemoveSelf();
    BMessage* message = nullptr;
    if (!path.empty()) {
        message = new BMessage(kMsgWatchReplay);
        message->AddString("path", path.c_str());
    }
    watch->SetMessage(message);
    watch->SetEnabled(message != nullptr);
}
