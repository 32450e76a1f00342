// The program's options, as a user at a terminal meets them: no screen is needed.
#include "GameProcess.h"
#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Every one of these ends by itself; the limit only keeps a program that runs on from
// holding up the suite.
const auto kEndLimit = 60s;

// No screen and no driver named: an X server nobody runs, and no Wayland either, so that a
// desktop session around the test cannot give the program a display.
const std::vector<std::string> kNoDriver = {"SDL_VIDEODRIVER", "WAYLAND_DISPLAY"};
const std::vector<std::string> kNoDisplay = {"DISPLAY", "SDL_VIDEODRIVER", "WAYLAND_DISPLAY"};

struct Invocation
{
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string says;
    const char* display = "";
    std::vector<std::string> unset = {};
};

// A failing case is named, not dumped as bytes.
void PrintTo(const Invocation& call, std::ostream* out)
{
    *out << call.name;
}

class CommandLineProgramTest : public testing::TestWithParam<Invocation>
{
};

} // namespace

TEST_P(CommandLineProgramTest, EndsByItselfWithItsStatusAndSaysWhy)
{
    const Invocation& call = GetParam();
    if (*call.display != '\0' &&
        access((std::string("/tmp/.X11-unix/X") + (call.display + 1)).c_str(), F_OK) == 0)
        GTEST_SKIP() << "an X server runs on " << call.display << " here";
    ScratchDirectory folder;
    GameProcess program(call.display, folder.path(), call.arguments, "", call.unset);
    ASSERT_TRUE(program.started());
    int status = -1;
    ASSERT_TRUE(program.waitForExit(kEndLimit, &status)) << "the program did not end\n"
                                                         << program.log();
    EXPECT_EQ(call.status, status) << program.log();
    EXPECT_NE(std::string::npos, program.log().find(call.says)) << program.log();
}

INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineProgramTest,
    testing::Values(
        Invocation{"Help", {"--help"}, 0, "--listen [ADDRESS:]PORT"},
        Invocation{"HelpWithoutDisplay", {"--help"}, 0, "--version", "", kNoDisplay},
        // The About box's version, not the "1.1" of the score records.
        Invocation{"VersionWithoutDisplay", {"--version"}, 0, "quellorbs 1.2\n", "", kNoDisplay},
        Invocation{"PortOutOfRange", {"--listen", "99999"}, 2, "Try 'quellorbs --help'"},
        Invocation{"MissingValue", {"--connect"}, 2, "--connect needs a value"},
        Invocation{"UnknownOption", {"--window"}, 2, "unknown option '--window'"},
        Invocation{"HostNotFound",
                   {"--listen", "5501", "--connect", "nowhere.invalid:5502"},
                   2,
                   "cannot find an IPv4 address for the host 'nowhere.invalid'"},
        Invocation{"GivenTwice",
                   {"--player", "Ada", "--player=Grace"},
                   2,
                   "quellorbs: --player is given twice"},
        Invocation{"ConnectWithoutListen", {"--connect", "5502"}, 2, "--connect needs --listen"},
        Invocation{"ConnectToItself",
                   {"--listen", "5501", "--connect", "127.0.0.1:5501"},
                   2,
                   "is this game's own --listen address"},
        Invocation{"HelpAndVersion", {"--help", "--version"}, 2, "cannot go together"},
        Invocation{"HostWithListen",
                   {"--host", "5501", "--listen", "5502"},
                   2,
                   "quellorbs: --host and --listen cannot go together\n"},
        Invocation{"JoinWithReplay",
                   {"--join", "127.0.0.1:5501", "--replay", "game.replay"},
                   2,
                   "quellorbs: --join and --replay cannot go together\n"},
        Invocation{"PlayersWithoutHost",
                   {"--join", "127.0.0.1:5501", "--players", "2"},
                   2,
                   "quellorbs: --players needs --host, which starts the first round\n"},
        Invocation{"JoinWithoutHost",
                   {"--join", "5501"},
                   2,
                   "--join wants HOST:PORT, with a port from 1 to 65535, not '5501'"},
        Invocation{"HeadlessWithoutReplay", {"--headless"}, 2, "--headless needs --replay"},
        Invocation{"HeadlessReplayMissing",
                   {"--replay", "/nonexistent/game.replay", "--headless"},
                   2,
                   "quellorbs: /nonexistent/game.replay: It cannot be read.",
                   "",
                   kNoDisplay},
        Invocation{"NoDisplaySet",
                   {},
                   1,
                   "quellorbs: cannot open the display: DISPLAY is not set",
                   "",
                   kNoDisplay},
        Invocation{"DisplayWithoutServer",
                   {},
                   1,
                   "quellorbs: cannot open the display ':987'",
                   ":987",
                   kNoDriver}),
    [](const testing::TestParamInfo<Invocation>& info) { return info.param.name; });
