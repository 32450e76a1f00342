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
        GoodLine{{"--listen", "5501", "--connect", "5502"},
                 true,
                 "127.0.0.1",
                 5501,
                 true,
                 "127.0.0.1",
                 5502},
        GoodLine{{"--listen", "5501", "--connect", "192.168.1.20:5502"},
                 true,
                 "127.0.0.1",
                 5501,
                 true,
                 "192.168.1.20",
                 5502},
        GoodLine{{"--listen=5501", "--connect=[::1]:65535"},
                 true,
                 "127.0.0.1",
                 5501,
                 true,
                 "::1",
                 65535},
        GoodLine{{"--connect", "opponent.example:1", "--listen", "5501"},
                 true,
                 "127.0.0.1",
                 5501,
                 true,
                 "opponent.example",
                 1}));

struct TogetherLine
{
    std::vector<const char*> words;
    bool host;
    const char* hostAddress;
    int hostPort;
    bool join;
    const char* joinHost;
    int joinPort;
    int players;
};

class TogetherLines : public testing::TestWithParam<TogetherLine>
{
};

TEST_P(TogetherLines, AreUnderstood)
{
    const TogetherLine& c = GetParam();
    CommandLine line = parse(c.words);
    ASSERT_TRUE(line.iSError.empty()) << line.iSError;
    EXPECT_EQ(c.host, line.iBHost);
    EXPECT_EQ(c.hostAddress, line.iSHostAddress);
    EXPECT_EQ(c.hostPort, line.iIHostPort);
    EXPECT_EQ(c.join, line.iBJoin);
    EXPECT_EQ(c.joinHost, line.iSJoinHost);
    EXPECT_EQ(c.joinPort, line.iIJoinPort);
    EXPECT_EQ(c.players, line.iIPlayers);
}

INSTANTIATE_TEST_SUITE_P(
    Together, TogetherLines,
    testing::Values(
        // A port alone hosts on loopback, so that nothing listens on the network unasked.
        TogetherLine{{"--host", "5501"}, true, "127.0.0.1", 5501, false, "", 0, 0},
        TogetherLine{
            {"--host=0.0.0.0:5501", "--players", "4"}, true, "0.0.0.0", 5501, false, "", 0, 4},
        TogetherLine{{"--players=2", "--host", "5501", "--player", "Ada", "--smooth"},
                     true,
                     "127.0.0.1",
                     5501,
                     false,
                     "",
                     0,
                     2},
        TogetherLine{
            {"--join", "192.168.1.20:5501"}, false, "127.0.0.1", 0, true, "192.168.1.20", 5501, 0},
        TogetherLine{{"--smooth", "--join=host.example:65535", "--player", "Bob"},
                     false,
                     "127.0.0.1",
                     0,
                     true,
                     "host.example",
                     65535,
                     0}));

TEST(CommandLineTest, HelpVersionAndPlayer_AreTaken)
{
    EXPECT_TRUE(parse({"--help"}).iBHelp);
    EXPECT_TRUE(parse({"-h"}).iBHelp);
    EXPECT_TRUE(parse({"--version"}).iBVersion);
    // Help says what the other options mean; it does not play.
    EXPECT_TRUE(parse({"--connect", "5502", "--help"}).iSError.empty());
    EXPECT_EQ("Ada", parse({"--player", "Ada"}).iSPlayer);
    EXPECT_EQ("Ada Lovelace", parse({"--player=Ada Lovelace"}).iSPlayer);
    EXPECT_EQ("game.replay", parse({"--replay", "game.replay"}).iSReplay);
    CommandLine headless = parse({"--headless", "--replay=old game.replay"});
    EXPECT_TRUE(headless.iSError.empty()) << headless.iSError;
    EXPECT_TRUE(headless.iBHeadless);
    EXPECT_EQ("old game.replay", headless.iSReplay);
    EXPECT_FALSE(parse({}).iBSmooth);
    CommandLine smooth = parse({"--smooth", "--player", "Ada"});
    EXPECT_TRUE(smooth.iSError.empty()) << smooth.iSError;
    EXPECT_TRUE(smooth.iBSmooth);
}

TEST(CommandLineTest, BadLines_AreRefusedWithAReason)
{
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
        {"--version=1"},
    };
    for (const auto& words : bad) {
        CommandLine line = parse(words);
        EXPECT_FALSE(line.iSError.empty()) << words[0] << (words.size() > 1 ? words[1] : "");
    }
}

struct RefusedLine
{
    std::vector<const char*> words;
    const char* says;
};

class RefusedLines : public testing::TestWithParam<RefusedLine>
{
};

// A later value would silently replace an earlier one; some options only make sense with
// another, or not with it.
TEST_P(RefusedLines, SayWhichOptionsAreAtFault)
{
    CommandLine line = parse(GetParam().words);
    EXPECT_EQ(GetParam().says, line.iSError);
}

INSTANTIATE_TEST_SUITE_P(
    TwiceOrTogether, RefusedLines,
    testing::Values(
        RefusedLine{{"--listen", "5501", "--listen=5502"}, "--listen is given twice"},
        RefusedLine{{"--listen", "5501", "--connect", "5502", "--connect", "5503"},
                    "--connect is given twice"},
        RefusedLine{{"--player", "Ada", "--player", "Ada"}, "--player is given twice"},
        RefusedLine{{"-h", "--help"}, "--help is given twice"},
        RefusedLine{{"--version", "--version"}, "--version is given twice"},
        RefusedLine{{"--help", "--version"}, "--help and --version cannot go together"},
        RefusedLine{{"--connect", "5502"},
                    "--connect needs --listen, the port the opponent sends back to"},
        RefusedLine{{"--player", "Ada", "--connect=192.168.1.20:5502"},
                    "--connect needs --listen, the port the opponent sends back to"},
        RefusedLine{{"--headless"}, "--headless needs --replay, the recording to play through"},
        RefusedLine{{"--replay", ""}, "--replay wants the file of a recording"},
        RefusedLine{{"--headless=yes", "--replay", "a"}, "--headless takes no value"},
        RefusedLine{{"--smooth=60"}, "--smooth takes no value"},
        RefusedLine{{"--smooth", "--smooth"}, "--smooth is given twice"},
        RefusedLine{{"--host", "5501", "--host", "5502"}, "--host is given twice"},
        RefusedLine{{"--host", "0"},
                    "--host wants [ADDRESS:]PORT, with a port from 1 to 65535, not "
                    "'0'"},
        // The game to join is named, never guessed.
        RefusedLine{{"--join", "5501"},
                    "--join wants HOST:PORT, with a port from 1 to 65535, not "
                    "'5501'"},
        RefusedLine{{"--join", "host:99999"},
                    "--join wants HOST:PORT, with a port from 1 to 65535, not "
                    "'host:99999'"},
        RefusedLine{{"--host", "5501", "--players", "5"},
                    "--players wants a number of players from 2 to 4, not '5'"},
        RefusedLine{{"--host", "5501", "--players", "1"},
                    "--players wants a number of players from 2 to 4, not '1'"},
        RefusedLine{{"--players", "2"}, "--players needs --host, which starts the first round"},
        RefusedLine{{"--join", "h:5501", "--players", "2"},
                    "--players needs --host, which starts the first round"},
        RefusedLine{{"--host", "5501", "--join", "h:5501"}, "--host and --join cannot go together"},
        RefusedLine{{"--host", "5501", "--listen", "5502"},
                    "--host and --listen cannot go together"},
        RefusedLine{{"--join", "h:5501", "--listen", "5502", "--connect", "5503"},
                    "--join and --listen cannot go together"},
        RefusedLine{{"--connect", "5503", "--host", "5501"},
                    "--host and --connect cannot go together"},
        RefusedLine{{"--join", "h:5501", "--replay", "game.replay"},
                    "--join and --replay cannot go together"},
        RefusedLine{{"--host", "5501", "--replay", "game.replay", "--headless"},
                    "--host and --replay cannot go together"}));

struct LookedUpLine
{
    std::vector<const char*> words;
    // Empty when the line stands.
    const char* says;
};

class LookedUpLines : public testing::TestWithParam<LookedUpLine>
{
};

// Names from /etc/hosts and numbers only, so that no resolver on the network is asked.
TEST_P(LookedUpLines, KeepLinesThatCanPlayAndSayWhyNot)
{
    CommandLine line = parse(GetParam().words);
    ASSERT_TRUE(line.iSError.empty()) << line.iSError;
    lookUpCommandLineHosts(line);
    EXPECT_EQ(GetParam().says, line.iSError);
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, LookedUpLines,
    testing::Values(
        LookedUpLine{{}, ""}, LookedUpLine{{"--listen", "5501"}, ""},
        LookedUpLine{{"--listen", "5501", "--connect", "5502"}, ""},
        LookedUpLine{{"--listen", "5501", "--connect", "localhost:5502"}, ""},
        LookedUpLine{{"--listen", "127.0.0.1:5501", "--connect", "192.168.1.20:5501"}, ""},
        // The game speaks IPv4 only.
        LookedUpLine{{"--listen", "5501", "--connect", "[::1]:5502"},
                     "--connect: cannot find an IPv4 address for the host '::1'"},
        LookedUpLine{{"--listen", "5501", "--connect", "5501"},
                     "--connect 127.0.0.1:5501 is this game's own --listen address: it would "
                     "play against itself"},
        LookedUpLine{{"--listen", "0.0.0.0:5501", "--connect", "localhost:5501"},
                     "--connect localhost:5501 is this game's own --listen address: it would "
                     "play against itself"},
        // Bound to one address, the game does not hear another of the same machine.
        LookedUpLine{{"--listen", "5501", "--connect", "127.0.0.2:5501"}, ""},
        LookedUpLine{{"--listen", "0.0.0.0:5501", "--connect", "127.0.0.2:5501"},
                     "--connect 127.0.0.2:5501 is this game's own --listen address: it would "
                     "play against itself"},
        LookedUpLine{{"--host", "5501"}, ""}, LookedUpLine{{"--host", "0.0.0.0:5501"}, ""},
        LookedUpLine{{"--join", "localhost:5501"}, ""},
        LookedUpLine{{"--host", "[::1]:5501"}, "--host: cannot find an IPv4 address for '::1'"},
        LookedUpLine{{"--join", "[::1]:5501"},
                     "--join: cannot find an IPv4 address for the host '::1'"}));

TEST(CommandLineTest, JoinHostLookedUp_JoinsTheAddressFound)
{
    CommandLine line = parse({"--join", "localhost:5501"});
    lookUpCommandLineHosts(line);
    ASSERT_TRUE(line.iSError.empty()) << line.iSError;
    EXPECT_EQ("127.0.0.1", line.iSJoinHost);
}

TEST(CommandLineTest, Help_NamesEveryOptionAndWhereTheFilesAre)
{
    std::string help = commandLineHelp("quellorbs");
    for (const char* word : {"--listen", "--connect", "--host", "--join", "--players", "--player",
                             "--smooth", "--help", "--version", "Quellorbs_Settings",
                             "quellorbs/options", "Key Configs", "Window Configs", "Scores"})
        EXPECT_NE(std::string::npos, help.find(word)) << word;
}
