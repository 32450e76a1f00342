/*
 * Checks how the program's words become a CommandLine: which options are set, how an address
 * splits into host and port, and which lines are refused. Each test goes through parse(), which
 * supplies the program name. A refused line is known by a non-empty iSError, so the tests of good
 * lines look at that before the other fields.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Puts the program name in front, as argv has it, so that parse({}) gives a count of 1. The array
// has no closing null pointer; the count alone marks its end.
CommandLine parse(std::vector<const char*> words)
{
    words.insert(words.begin(), "quellorbs");
    return parseCommandLine(static_cast<int>(words.size()), words.data());
}

struct GoodLine
{
    std::vector<const char*> words;
    bool listen;
    const char* listenHost;
    int listenPort;
    bool connect;
    const char* connectHost;
    int connectPort;
};

class GoodLines : public testing::TestWithParam<GoodLine>
{
};

} // namespace

TEST(CommandLineTest, NoOptions_PlaysAloneWithNoSocket)
{
    CommandLine line = parse({});
    EXPECT_TRUE(line.iSError.empty());
    EXPECT_FALSE(line.iBHelp);
    EXPECT_FALSE(line.iBListen);
    EXPECT_FALSE(line.iBConnect);
    EXPECT_TRUE(line.iSPlayer.empty());
}

TEST_P(GoodLines, AreUnderstood)
{
    const GoodLine& c = GetParam();
    CommandLine line = parse(c.words);
    // Stops here on a refusal, showing its reason, since the remaining fields would only add
    // noise.
    ASSERT_TRUE(line.iSError.empty()) << line.iSError;
    EXPECT_EQ(c.listen, line.iBListen);
    EXPECT_EQ(c.listenHost, line.iSListenHost);
    EXPECT_EQ(c.listenPort, line.iIListenPort);
    EXPECT_EQ(c.connect, line.iBConnect);
    EXPECT_EQ(c.connectHost, line.iSConnectHost);
    EXPECT_EQ(c.connectPort, line.iIConnectPort);
}

INSTANTIATE_TEST_SUITE_P(
    Network, GoodLines,
    testing::Values(
        // A port alone listens on loopback and connects to this machine.
        GoodLine{{"--listen", "5501"}, true, "127.0.0.1", 5501, false, "127.0.0.1", 0},
        GoodLine{{"--listen=0.0.0.0:5501"}, true, "0.0.0.0", 5501, false, "127.0.0.1", 0},
        GoodLine{{"--connect", "5502"}, false, "127.0.0.1", 0, true, "127.0.0.1", 5502},
        GoodLine{{"--listen", "5501", "--connect", "192.168.1.20:5502"},
                 true,
                 "127.0.0.1",
                 5501,
                 true,
                 "192.168.1.20",
                 5502},
        GoodLine{{"--connect=[::1]:65535"}, false, "127.0.0.1", 0, true, "::1", 65535},
        GoodLine{{"--connect", "opponent.example:1"},
                 false,
                 "127.0.0.1",
                 0,
                 true,
                 "opponent.example",
                 1}));

TEST(CommandLineTest, HelpAndPlayer_AreTaken)
{
    EXPECT_TRUE(parse({"--help"}).iBHelp);
    EXPECT_TRUE(parse({"-h"}).iBHelp);
    EXPECT_EQ("Ada", parse({"--player", "Ada"}).iSPlayer);
    EXPECT_EQ("Ada Lovelace", parse({"--player=Ada Lovelace"}).iSPlayer);
}

TEST(CommandLineTest, BadLines_AreRefusedWithAReason)
{
    // Ports run from 1 to 65535, so 0 and 65536 fall just outside, while the good lines above use
    // both ends. "a:b:1" has a second colon without brackets, and "[::1]5501" lacks the colon
    // after them.
    const std::vector<std::vector<const char*>> bad = {
        {"--listen"},
        {"--listen", "0"},
        {"--listen", "65536"},
        {"--listen", "55o1"},
        {"--listen", "host:"},
        {"--listen", ":5501"},
        {"--connect", "a:b:1"},
        {"--connect", "[::1]5501"},
        {"--player", ""},
        {"--fullscreen"},
        {"5501"},
        {"--help=yes"},
    };
    for (const auto& words : bad) {
        CommandLine line = parse(words);
        EXPECT_FALSE(line.iSError.empty()) << words[0] << (words.size() > 1 ? words[1] : "");
    }
}

TEST(CommandLineTest, Help_NamesEveryOptionAndWhereTheFilesAre)
{
    // Looks for the names only, so the wording around them may change freely.
    std::string help = commandLineHelp("quellorbs");
    for (const char* word : {"--listen", "--connect", "--player", "--help", "Quellorbs_Settings",
                             "Key Configs", "Window Configs", "Scores"})
        EXPECT_NE(std::string::npos, help.find(word)) << word;
}
