// The recording of a round played together, checked by the program itself with no display,
// as `quellorbs --replay FILE --headless` checks any recording: whole or cut short, it plays
// with every check holding and names each player with their score; one whose header names
// a player with other than text is refused.
#include "GameProcess.h"
#include "ScratchDirectory.h"
#include "ScriptedRecording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

const std::vector<std::string> kNoDisplay = {"DISPLAY", "SDL_VIDEODRIVER", "WAYLAND_DISPLAY"};

struct headlessCase
{
    const char* name;
    std::function<std::vector<char>(const recordedGame&)> bytes;
    int status;
    std::vector<std::string> says;
};

TEST(TogetherReplayProgram, RoundsRecording_CheckedHeadless_PlaysOrIsRefused)
{
    scriptedRound script;
    script.iILocalPlayer = 1;
    script.iITicks = 600;
    script.iVNames = {"Ann", "Zoë"};
    const recordedGame round = recordScriptedRound(script);
    char scores[2][64];
    for (int player = 0; player < 2; player++)
        std::snprintf(scores[player], sizeof scores[player], "score %.0f",
                      static_cast<double>(round.iVPlayerScores[static_cast<size_t>(player)]));

    const headlessCase cases[] = {
        {"whole",
         [](const recordedGame& r) { return r.iVBytes; },
         0,
         {"replay: 600 ticks, ", "21/21 checks hold",
          std::string("player 1: Ann, ") + scores[0] + "\n",
          std::string("player 2: Zoë, ") + scores[1] + ", whose game recorded it\n"}},
        {"cut after its first chunk",
         [](const recordedGame& r) {
             return std::vector<char>(r.iVBytes.begin(),
                                      r.iVBytes.begin() + static_cast<long>(r.iVPartEnds[1]));
         },
         0,
         {"replay: 300 ticks, ", "10/10 checks hold", "ends early"}},
        {"a player named with an escape",
         [](const recordedGame& r) {
             std::vector<char> bytes = r.iVBytes;
             const std::string name = "Zoë", other = "Zo\x1b!";
             auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
             EXPECT_NE(at, bytes.end());
             if (at != bytes.end())
                 std::copy(other.begin(), other.end(), at);
             return bytes;
         },
         2,
         {"Its header is damaged."}},
    };
    for (const headlessCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory folder;
        const std::string path = folder.file("round.replay");
        {
            std::vector<char> bytes = c.bytes(round);
            std::ofstream file(path, std::ios::binary);
            file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        GameProcess replay("", folder.path(), {"--replay", path, "--headless"}, "", kNoDisplay);
        ASSERT_TRUE(replay.started());
        int status = -1;
        ASSERT_TRUE(replay.waitForExit(60s, &status)) << replay.log();
        EXPECT_EQ(status, c.status) << replay.log();
        for (const std::string& said : c.says)
            EXPECT_NE(replay.log().find(said), std::string::npos) << said << "\n" << replay.log();
    }
}

} // namespace
