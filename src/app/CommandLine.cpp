#include "app/CommandLine.h"

#include "platform/net/NetAddress.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

// A port is a whole decimal number from 1 to 65535, with nothing after it.
bool readPort(const std::string& text, int& port)
{
    // At most five digits, so atoi sees 99999 at the largest and cannot overflow an int. Leading
    // zeros count towards the five: "00080" is port 80, "000080" is refused.
    if (text.empty() || text.size() > 5)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    int value = std::atoi(text.c_str());
    if (value < 1 || value > 65535)
        return false;
    port = value;
    return true;
}

// "PORT", "HOST:PORT" or "[IPV6]:PORT". The host keeps the default when only a port is given.
bool readEndpoint(const std::string& text, std::string& host, int& port)
{
    std::string hostPart;
    std::string portPart = text;
    // Brackets keep an IPv6 address's own colons apart from the one before the port: "[::1]:80"
    // has "]:" at index 4, giving host "::1" and port "80".
    if (!text.empty() && text[0] == '[') {
        size_t close = text.find("]:");
        if (close == std::string::npos)
            return false;
        hostPart = text.substr(1, close - 1);
        portPart = text.substr(close + 2);
    } else {
        size_t colon = text.rfind(':');
        if (colon != std::string::npos) {
            hostPart = text.substr(0, colon);
            portPart = text.substr(colon + 1);
            // Refuses ":80", which has no host, and an IPv6 address without brackets, where the
            // last colon could belong to the address.
            if (hostPart.empty() || hostPart.find(':') != std::string::npos)
                return false;
        }
    }
    // The port is checked before the host is stored, so a bad port changes neither.
    if (!readPort(portPart, port))
        return false;
    if (!hostPart.empty())
        host = hostPart;
    return true;
}

} // namespace

CommandLine parseCommandLine(int argc, const char* const* argv)
{
    CommandLine line;
    std::set<std::string> given;
    for (int i = 1; i < argc && line.iSError.empty(); i++) {
        std::string option = argv[i];
        std::string value;
        bool hasValue = false;
        size_t equals = option.find('=');
        if (option.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = option.substr(equals + 1);
            option = option.substr(0, equals);
            hasValue = true;
        }
        if (option == "-h")
            option = "--help";

        bool flag = option == "--help" || option == "--version" || option == "--headless" ||
                    option == "--smooth";
        if (!flag && option != "--listen" && option != "--connect" && option != "--player" &&
            option != "--replay" && option != "--host" && option != "--join" &&
            option != "--players") {
            line.iSError = "unknown option '" + option + "'";
            break;
        }
        // A second value would silently replace the first, which the player may have meant.
        if (!given.insert(option).second) {
            line.iSError = option + " is given twice";
            break;
        }
        if (flag) {
            if (hasValue)
                line.iSError = option + " takes no value";
            (option == "--help"       ? line.iBHelp
             : option == "--version"  ? line.iBVersion
             : option == "--headless" ? line.iBHeadless
                                      : line.iBSmooth) = true;
            continue;
        }
        if (!hasValue) {
            if (i + 1 >= argc) {
                line.iSError = option + " needs a value";
                break;
            }
            value = argv[++i];
        }

        if (option == "--listen") {
            line.iBListen = readEndpoint(value, line.iSListenHost, line.iIListenPort);
            if (!line.iBListen)
                line.iSError = "--listen wants [ADDRESS:]PORT, with a port from 1 to 65535, not '" +
                               value + "'";
        } else if (option == "--connect") {
            line.iBConnect = readEndpoint(value, line.iSConnectHost, line.iIConnectPort);
            if (!line.iBConnect)
                line.iSError =
                    "--connect wants [HOST:]PORT, with a port from 1 to 65535, not '" + value + "'";
        } else if (option == "--host") {
            line.iBHost = readEndpoint(value, line.iSHostAddress, line.iIHostPort);
            if (!line.iBHost)
                line.iSError =
                    "--host wants [ADDRESS:]PORT, with a port from 1 to 65535, not '" + value + "'";
        } else if (option == "--join") {
            // The game to join is named: a port alone would be a guess.
            line.iBJoin =
                readEndpoint(value, line.iSJoinHost, line.iIJoinPort) && !line.iSJoinHost.empty();
            if (!line.iBJoin)
                line.iSError =
                    "--join wants HOST:PORT, with a port from 1 to 65535, not '" + value + "'";
        } else if (option == "--players") {
            if (value.size() == 1 && value[0] >= '2' && value[0] <= '4')
                line.iIPlayers = value[0] - '0';
            else
                line.iSError =
                    "--players wants a number of players from 2 to 4, not '" + value + "'";
        } else if (option == "--replay") {
            if (value.empty())
                line.iSError = "--replay wants the file of a recording";
            else
                line.iSReplay = value;
        } else {
            if (value.empty() || value.size() > 64)
                line.iSError = "--player wants a name of 1 to 64 characters";
            else
                line.iSPlayer = value;
        }
    }
    if (!line.iSError.empty())
        return line;
    if (line.iBHelp && line.iBVersion) {
        line.iSError = "--help and --version cannot go together";
        return line;
    }
    if (line.iBHeadless && line.iSReplay.empty()) {
        line.iSError = "--headless needs --replay, the recording to play through";
        return line;
    }
    // Help says what the other options mean; it does not play.
    if (line.iBHelp || line.iBVersion)
        return line;
    // A game played together is a game of its own: no opponent link beside it, no replay
    // instead of it.
    const char* const together = line.iBHost ? "--host" : line.iBJoin ? "--join" : nullptr;
    const char* const other = line.iBHost && line.iBJoin ? "--join"
                              : line.iBListen            ? "--listen"
                              : line.iBConnect           ? "--connect"
                              : !line.iSReplay.empty()   ? "--replay"
                                                         : nullptr;
    if (together != nullptr && other != nullptr)
        line.iSError = std::string(together) + " and " + other + " cannot go together";
    else if (line.iIPlayers != 0 && !line.iBHost)
        line.iSError = "--players needs --host, which starts the first round";
    // The opponent's ships and shots come back to the port this game listens on, and the
    // game sends from that port: without a listener nothing would go out.
    else if (line.iBConnect && !line.iBListen)
        line.iSError = "--connect needs --listen, the port the opponent sends back to";
    return line;
}

namespace {

// The address of host in numbers, as the game will use it; false when it has no IPv4 one.
bool lookUpHost(std::string& host)
{
    BNetAddress address(host.c_str(), 0);
    if (address.InitCheck() != B_OK)
        return false;
    std::string found;
    uint16 port = 0;
    if (address.GetAddr(found, port) == B_OK)
        host = found;
    return true;
}

} // namespace

void lookUpCommandLineHosts(CommandLine& line)
{
    if (!line.iSError.empty() || line.iBHelp || line.iBVersion)
        return;
    if (line.iBHost && !lookUpHost(line.iSHostAddress)) {
        line.iSError = "--host: cannot find an IPv4 address for '" + line.iSHostAddress + "'";
        return;
    }
    if (line.iBJoin && !lookUpHost(line.iSJoinHost)) {
        line.iSError = "--join: cannot find an IPv4 address for the host '" + line.iSJoinHost + "'";
        return;
    }
    if (!line.iBConnect)
        return;
    const std::string where = line.iSConnectHost + ":" + std::to_string(line.iIConnectPort);
    BNetAddress opponent(line.iSConnectHost.c_str(), static_cast<uint16>(line.iIConnectPort));
    if (opponent.InitCheck() != B_OK) {
        line.iSError =
            "--connect: cannot find an IPv4 address for the host '" + line.iSConnectHost + "'";
        return;
    }
    // The game connects to the address found here: the name is not looked up a second time,
    // which could wait again or answer otherwise.
    std::string found;
    uint16 foundPort = 0;
    if (opponent.GetAddr(found, foundPort) == B_OK)
        line.iSConnectHost = found;
    if (!line.iBListen)
        return;
    BNetAddress own(line.iSListenHost.c_str(), static_cast<uint16>(line.iIListenPort));
    if (own.InitCheck() != B_OK || own.Port() != opponent.Port())
        return;
    // 0.0.0.0 listens on every address of this machine, loopback among them.
    const uint32 listenHost = ntohl(own.Host().s_addr);
    const uint32 opponentHost = ntohl(opponent.Host().s_addr);
    const bool loopback = (opponentHost >> 24) == 127;
    if (opponentHost == listenHost || (listenHost == INADDR_ANY && loopback))
        line.iSError = "--connect " + where +
                       " is this game's own --listen address: it would play against itself";
}

std::string commandLineHelp(const char* programName)
{
    std::string name = programName != nullptr && *programName != '\0' ? programName : "quellorbs";
    return "Usage: " + name +
           " [OPTION]...\n"
           "Fly a ship through a cube of drifting rocks and shoot them to pieces.\n"
           "\n"
           "Options:\n"
           "  --listen [ADDRESS:]PORT  receive opponents' ships and shots on this UDP port;\n"
           "                           on 127.0.0.1 unless an address is given\n"
           "                           (0.0.0.0 for every network of this machine)\n"
           "  --connect [HOST:]PORT    send this game's ship and shots to an opponent there,\n"
           "                           from the start (127.0.0.1 when only a port is given);\n"
           "                           needs --listen\n"
           "  --host [ADDRESS:]PORT    host a game played together by two to four players\n"
           "                           on this UDP port (127.0.0.1 unless an address is\n"
           "                           given); N starts each round. Not with --listen,\n"
           "                           --connect or --replay\n"
           "  --join HOST:PORT         join the game played together that is hosted there;\n"
           "                           not with --listen, --connect or --replay\n"
           "  --players N              with --host: start the first round by itself once N\n"
           "                           players (2 to 4, the host among them) have joined\n"
           "  --player NAME            the name in the high-score table and of your ship in a\n"
           "                           game played together (default: the login name)\n"
           "  --replay FILE            watch the recording of a game instead of playing\n"
           "  --headless               with --replay: play it through without a window,\n"
           "                           check it and print one line (exit 0 when it holds,\n"
           "                           3 when it parts from its recording, 2 when refused)\n"
           "  --smooth                 draw every game window at the screen's refresh rate,\n"
           "                           between the game's 30 steps a second, whatever the\n"
           "                           options say\n"
           "  -h, --help               show this help and quit\n"
           "  --version                show the game's version and quit\n"
           "\n"
           "Files:\n"
           "  settings          $XDG_CONFIG_HOME/Quellorbs_Settings (else ~/.config)\n"
           "  options           $XDG_CONFIG_HOME/quellorbs/options\n"
           "  key documents     $XDG_DATA_HOME/quellorbs/Key Configs (else ~/.local/share)\n"
           "  window documents  $XDG_DATA_HOME/quellorbs/Window Configs\n"
           "  high scores       $XDG_DATA_HOME/quellorbs/Scores\n"
           "  recordings        $XDG_DATA_HOME/quellorbs/Replays\n";
}

std::string commandLineVersion(const char* programName)
{
    std::string name = programName != nullptr && *programName != '\0' ? programName : "quellorbs";
    return name + " " + QUELL_PROGRAM_VERSION + "\n";
}
