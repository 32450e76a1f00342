// The program's options, as a user at a terminal meets them: no screen is needed.
#include "GameProcess.h"
#include "ScratchDirectory.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// One run of the program: the arguments it gets, the exit status it must end with and a text its
// log must contain. The name becomes part of the test's name.
struct Invocation
{
    const char* name;
    std::vector<std::string> arguments;
    int status;
    const char* says;
};

class CommandLineProgramTest : public testing::TestWithParam<Invocation>
{
};

} // namespace

TEST_P(CommandLineProgramTest, EndsAtOnceWithItsStatusAndSaysWhy)
{
    const Invocation& call = GetParam();
    ScratchDirectory folder;
    GameProcess program("", folder.path(), call.arguments);
    ASSERT_TRUE(program.started());
    int status = -1;
    // Fatal on a timeout, since status would still be -1 and the checks below would mean nothing.
    ASSERT_TRUE(program.waitForExit(10s, &status)) << "the program did not end";
    EXPECT_EQ(call.status, status) << program.log();
    EXPECT_NE(std::string::npos, program.log().find(call.says)) << program.log();
}

// Help ends with 0, the three usage errors with 2. Port 99999 lies above 65535, the highest there
// is. Names must be unique and free of spaces and dashes, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineProgramTest,
    testing::Values(Invocation{"Help", {"--help"}, 0, "--listen [ADDRESS:]PORT"},
                    Invocation{
                        "PortOutOfRange", {"--listen", "99999"}, 2, "Try 'quellorbs --help'"},
                    Invocation{"MissingValue", {"--connect"}, 2, "--connect needs a value"},
                    Invocation{"UnknownOption", {"--window"}, 2, "unknown option '--window'"}),
    [](const testing::TestParamInfo<Invocation>& info) { return info.param.name; });
