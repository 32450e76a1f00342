#pragma once

#include <string>

// What the player asked for on the command line. Without options the game starts alone, with
// no socket open.
struct CommandLine
{
    bool iBHelp = false;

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

    // --player NAME: the name in the score records, in place of the login name.
    std::string iSPlayer;

    // Empty when the line was understood; else one sentence that says what is wrong.
    std::string iSError;
};

// Reads the options after the program's name. Both "--option VALUE" and "--option=VALUE" are
// taken; anything else is an error in the answer's iSError, never an exit.
CommandLine parseCommandLine(int argc, const char* const* argv);

// The text of --help, which also says where the game keeps its files.
std::string commandLineHelp(const char* programName);
