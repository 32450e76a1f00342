#pragma once

// The Play Together window: the player's name; hosting, at an address (loopback unless the
// player names another) and a port; joining, a host and a port; the games found on the local
// network, one of which fills the join fields when chosen; and where the game played
// together stands, with who has joined and, on the host, Start Round. Its buttons ask the
// application ('tgak'), which answers with what the window shows ('tgwn'); the window itself
// neither hosts, joins nor looks for games. Closing it (its close box, Escape, Ctrl+W) only
// hides it, and a game played together goes on. Its views are built in code; it runs on its
// own thread.
//
// Its views: the text controls "TcName", "TcHostAddress", "TcHostPort", "TcJoinHost" and
// "TcJoinPort"; the buttons "BtHost", "BtJoin", "BtLookAgain" and "BtStartRound"; the lists
// "LvGames" (the games found) and "LvPlayers" (who has joined); the texts "TvLooking" (a look
// going on, or none found) and "TvStatus" (where the game stands, or why it did not start).

#include "display/hidingWindow.h"
#include "platform/support/SupportDefs.h"

#include <string>
#include <vector>

class togetherWindow : public hidingWindow
{
public:
    // The window, hidden, with the player's name and the port a host takes by default.
    togetherWindow(const std::string& playerName, int32 defaultPort);

    // Its buttons and list, and 'tgwn' from the application.
    void MessageReceived(BMessage* message) override;

private:
    struct foundGame
    {
        std::string host;
        int32 port;
    };

    void show(const BMessage& state);
    void ask(const char* what);
    void gameChosen(int32 index);
    std::string textOf(const char* name) const;
    void setText(const char* name, const std::string& text);
    void enable(const char* name, bool enabled);

    std::vector<foundGame> mGames;
};
