#pragma once

// One player of a game played together: the real program on an X screen of its own, with
// its own scratch folder, and what that player sees and says.

#include "GameProcess.h"
#include "ScratchDirectory.h"
#include "x11/ScreenWindow.h"
#include "x11/XScreen.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct TogetherPlayer
{
    // Starts the game with that command line and waits for its game window; in front of the
    // game, the command that starts it (none: the game itself). Empty when the window came,
    // else what went wrong.
    std::string start(const std::vector<std::string>& line,
                      const std::vector<std::string>& startedBy = {});

    bool logSays(const std::string& text) const;
    // The digests the game has said (QUELLORBS_PRINT_DIGESTS), by count of ticks.
    std::map<int, std::string> digests() const;
    int newestDigest() const;
    // Whether the game window shows the text in the notices' white.
    bool shows(const std::string& text) const;
    // Lets go of the keys held and holds these, xdotool's names apart by spaces (none: "").
    bool hold(const std::string& keys);

    std::string name;
    std::unique_ptr<ScratchDirectory> folder;
    std::unique_ptr<XScreen> screen;
    std::unique_ptr<GameProcess> game;
    ScreenWindow window;
    std::string held; // the keys held down now
};

// What a game says on standard error as that round begins with those players.
std::string roundBeginsLine(int round, const std::vector<std::string>& names);
