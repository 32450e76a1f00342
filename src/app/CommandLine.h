#pragma once

#include <string>

// What the player asked for on the command line. Without options the game starts alone, with
// no socket open.
struct CommandLine
{
    bool iBHelp = false;
    bool iBVersion = false;

    // --listen [ADDR:]PORT: receive opponents' objects there (loopback unless an address is
    // given).
    bool iBListen = false;
    std::string iSListenHost = "127.0.0.1";
    int iIListenPort = 0;

    // --connect [HOST:]PORT: the opponent to send to, connected at start (127.0.0.1 when only
    // a port is given).
    bool iBConnect = false;
    std::string iSConnectHost = "127.0.0.1";
    int iIConnectPort = 0;

    // --host [ADDR:]PORT: host a game played together there (loopback unless an address is
    // given).
    bool iBHost = false;
    std::string iSHostAddress = "127.0.0.1";
    int iIHostPort = 0;

    // --join HOST:PORT: join the game played together that is hosted there.
    bool iBJoin = false;
    std::string iSJoinHost;
    int iIJoinPort = 0;

    // --players N, with --host: the first round starts by itself once N players (2 to 4, the
    // host among them) have joined; 0 when the host starts it.
    int iIPlayers = 0;

    // --player NAME: the name in the score records, in place of the login name.
    std::string iSPlayer;

    // --replay FILE: watch that recording instead of starting a game.
    std::string iSReplay;
    // --headless (with --replay only): play the recording through without a window, check
    // it, print one line and exit.
    bool iBHeadless = false;

    // --smooth: every game window draws at the screen's refresh rate, each frame between
    // the two newest steps of the simulation; for this run it wins over the saved choice.
    bool iBSmooth = false;

    // Empty when the line was understood; else one sentence that says what is wrong.
    std::string iSError;
};

// Reads the options after the program's name. Both "--option VALUE" and "--option=VALUE" are
// taken, each option once; anything else, and options that cannot go together, is an error
// in the answer's iSError, never an exit. Names are not looked up here.
CommandLine parseCommandLine(int argc, const char* const* argv);

// Looks up the host of --connect and of --join, and the address of --host, as the game will
// (IPv4), and sets iSError when one is not found or when --connect names this game's own
// --listen address; when found, each becomes the address in numbers, which the game then
// uses. A line that plays alone, or is in error already, is left as it is. May wait for the
// resolver.
void lookUpCommandLineHosts(CommandLine& line);

// The text of --help, which also says where the game keeps its files.
std::string commandLineHelp(const char* programName);

// The text of --version: the program's name and its version, the one the About box shows
// (score records carry a version of their own).
std::string commandLineVersion(const char* programName);
