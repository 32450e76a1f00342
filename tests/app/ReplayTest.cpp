// Every game is recorded: a game flown and ended is played through again, with no display,
// to the same world.
#include "GameFixture.h"

#include "replay/RecordingReader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>

using namespace std::chrono_literals;

namespace {

// No screen at all for the headless replays.
const std::vector<std::string> kNoDisplay = {"DISPLAY", "SDL_VIDEODRIVER", "WAYLAND_DISPLAY"};

// The program gets a data folder of this test's own, so that only its own recordings are
// there.
class ReplayTest : public GameFixture
{
protected:
    void SetUp() override
    {
        mData = std::make_unique<ScratchDirectory>();
        const char* data = std::getenv("XDG_DATA_HOME");
        mOldData = data != nullptr ? data : "";
        setenv("XDG_DATA_HOME", mData->path().c_str(), 1);
        GameFixture::SetUp();
    }
    void TearDown() override
    {
        GameFixture::TearDown();
        setenv("XDG_DATA_HOME", mOldData.c_str(), 1);
        mData.reset();
    }

    std::string replaysFolder() const { return mData->path() + "/quellorbs/Replays"; }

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

    std::unique_ptr<ScratchDirectory> mData;
    std::string mOldData;
};

TEST_F(ReplayTest, GameFlownAndEndedWithN_ReplaysHeadlessToTheSameEndInTwoProcesses)
{
    ScreenWindow game = waitForWindow(kGameTitle);
    Picture scoreBefore = capturePanel(panel::kScore);
    ASSERT_TRUE(sweepUntilScored(game, scoreBefore)) << "the score text never changed";
    ASSERT_TRUE(mScreen->focus(game));
    ASSERT_TRUE(mScreen->xdotool("key n"));
    std::vector<std::string> ended;
    ASSERT_TRUE(eventually([&] { return !(ended = endedRecordings()).empty(); }, 20s))
        << "no recording came to its end in " << replaysFolder();
    // A sweep may have begun new games itself; the last of them scored.
    std::sort(ended.begin(), ended.end());
    const std::string recording = ended.back();
    recordingRead read = readRecordingFile(recording.c_str());
    ASSERT_GE(read.iRecording.iFScore, 1) << recording;

    int first = -1, second = -1;
    std::string line = replayHeadless(recording, &first);
    EXPECT_EQ(replayHeadless(recording, &second), line);
    EXPECT_EQ(first, 0) << line;
    EXPECT_EQ(second, 0) << line;
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(
        line, parts,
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

} // namespace
