// Every game is recorded: a game flown and ended is played through again, with no display,
// to the same world, and watched again from the high-score table.
#include "GameFixture.h"

#include "platform/storage/Directory.h"
#include "replay/RecordingReader.h"
#include "replay/ReplayFiles.h"
#include "world/Score.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>

using namespace std::chrono_literals;

namespace {

// No screen at all for the headless replays.
const std::vector<std::string> kNoDisplay = {"DISPLAY", "SDL_VIDEODRIVER", "WAYLAND_DISPLAY"};

class ReplayTest : public OwnDataGameFixture
{
protected:
    std::string replaysFolder() const { return gameDataFolder() + "/Replays"; }

    // The recordings of the folder that have come to their end.
    std::vector<std::string> endedRecordings() const
    {
        std::vector<std::string> ended;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(replaysFolder(), error)) {
            recordingRead read = readRecordingFile(entry.path().c_str());
            if (read.iRefusal == recordingRefusal::kNone && read.iRecording.iBEnded)
                ended.push_back(entry.path().string());
        }
        return ended;
    }

    // The line of a headless replay of path, its exit status in status.
    std::string replayHeadless(const std::string& path, int* status)
    {
        ScratchDirectory folder;
        GameProcess replay("", folder.path(), {"--replay", path, "--headless"}, "", kNoDisplay);
        EXPECT_TRUE(replay.started());
        EXPECT_TRUE(replay.waitForExit(60s, status)) << replay.log();
        std::smatch line;
        std::string log = replay.log();
        if (!std::regex_search(log, line, std::regex("replay: [^\n]*")))
            return "no line in: " + log;
        return line.str();
    }

    // Flies a game until it scores, ends it with N, and answers its recording once whole.
    std::string flyAndEndAGame()
    {
        ScreenWindow game = waitForWindow(kGameTitle);
        Picture scoreBefore = capturePanel(panel::kScore);
        EXPECT_TRUE(sweepUntilScored(game, scoreBefore)) << "the score text never changed";
        EXPECT_TRUE(mScreen->focus(game));
        EXPECT_TRUE(mScreen->xdotool("key n"));
        std::vector<std::string> ended;
        EXPECT_TRUE(eventually([&] { return !(ended = endedRecordings()).empty(); }, 20s))
            << "no recording came to its end in " << replaysFolder();
        if (ended.empty())
            return "";
        // A sweep may have begun new games itself; the last of them scored.
        std::sort(ended.begin(), ended.end());
        return ended.back();
    }
};

// The Watch button of the table's first row, in the window's content area.
const ScreenRect kFirstWatch = {416, 32, 470, 50};
const char* const kHighScoresTitle = "High Scores";

TEST_F(ReplayTest, GameFlownAndEndedWithN_ReplaysHeadlessToTheSameEndInTwoProcesses)
{
    const std::string recording = flyAndEndAGame();
    ASSERT_FALSE(recording.empty());
    recordingRead read = readRecordingFile(recording.c_str());
    ASSERT_GE(read.iRecording.iFScore, 1) << recording;

    int first = -1, second = -1;
    std::string line = replayHeadless(recording, &first);
    EXPECT_EQ(replayHeadless(recording, &second), line);
    EXPECT_EQ(first, 0) << line;
    EXPECT_EQ(second, 0) << line;
    std::smatch parts;
    ASSERT_TRUE(
        std::regex_match(line, parts,
                         std::regex("replay: ([0-9]+) ticks, score ([0-9]+), digest [0-9a-f]{16}, "
                                    "([0-9]+)/([0-9]+) checks hold")))
        << line;
    EXPECT_EQ(std::stoul(parts[1]), read.iRecording.iVTicks.size());
    char score[32];
    std::snprintf(score, sizeof score, "%.0f", static_cast<double>(read.iRecording.iFScore));
    EXPECT_EQ(parts[2], score);
    EXPECT_EQ(parts[3], parts[4]);
    EXPECT_GE(std::stoi(parts[4]), 1) << "at least the end is checked";
}

// A game's recording filed under its score record is watched from the table's Watch, sped up
// with ], to its end in the game window.
TEST_F(ReplayTest, RecordingOfARecord_WatchedFromTheTable_PlaysToItsEnd)
{
    const std::string recording = flyAndEndAGame();
    ASSERT_FALSE(recording.empty());
    float score = readRecordingFile(recording.c_str()).iRecording.iFScore;
    // The game ended before its ship burst, so it has no record yet: one is made for it, as
    // the game makes them, and the recording takes that record's name.
    const std::string scores = gameDataFolder() + "/Scores";
    ASSERT_EQ(create_directory(scores.c_str(), 0755), B_OK);
    BDirectory folder(scores.c_str());
    Score record;
    record.SetScore(score);
    record.SetPlayer("Ada");
    record.SaveInto(&folder);
    const std::string filed =
        replaysFolder() + "/" + recordingNameForRecord(record.GetDate(Score::sdCreated), score);
    ASSERT_EQ(std::rename(recording.c_str(), filed.c_str()), 0);

    auto recordingsNow = [&] {
        return std::distance(std::filesystem::directory_iterator(replaysFolder()),
                             std::filesystem::directory_iterator());
    };
    // The game that N began is recorded too, from its first tick.
    ASSERT_TRUE(eventually([&] { return recordingsNow() >= 2; }));
    const auto recordingsBefore = recordingsNow();
    clickOnPanel(panel::kHighScores);
    ScreenWindow table = waitForWindow(kHighScoresTitle);
    ASSERT_NE(0u, table.id);
    ScreenWindow game = waitForWindow(kGameTitle);
    // The button is drawn enabled once the table has read the folder; a click before that
    // does nothing, so it is clicked until the replay shows.
    ASSERT_TRUE(eventually(
        [&] {
            mScreen->click(table.frame.left + (kFirstWatch.left + kFirstWatch.right) / 2,
                           table.frame.top + (kFirstWatch.top + kFirstWatch.bottom) / 2);
            return hudShows(game, "Replay x1", hud::kText);
        },
        20s))
        << "the replay never showed in the game window";
    ASSERT_TRUE(mScreen->focus(game));
    ASSERT_TRUE(eventually(
        [&] {
            if (!hudShows(game, "Replay x8", hud::kText))
                mScreen->xdotool("key bracketright");
            return hudShows(game, "Replay x8", hud::kText);
        },
        20s))
        << "] did not speed the replay up to x8";
    EXPECT_TRUE(eventually([&] { return hudShows(game, "Replay ended", 0xffffff); }, 60s))
        << "the replay never came to its end";
    // A replay makes no record of its own, and no recording.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scores),
                            std::filesystem::directory_iterator()),
              1);
    EXPECT_EQ(recordingsNow(), recordingsBefore);
}

} // namespace
