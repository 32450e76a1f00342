#pragma once

// The look for together games on the local network that the Play Together window shows: a
// discovery query, sent to the broadcast addresses of this machine's networks (or, for
// tests, where QUELLORBS_DISCOVERY_TO names), then gathered on a thread of its own, so that
// no loop waits for answers. Each answer that adds a game, and the end of the look, wake the
// application with 'tgfd'; the application takes what is found on its own loop.

#include "platform/support/SupportDefs.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A game found, as the window lists it.
struct FoundGame
{
    std::string name;
    std::vector<std::string> players;
    std::string host;
    int32 port = 0;
};

class GameFinder
{
public:
    GameFinder() = default;
    ~GameFinder();
    GameFinder(const GameFinder&) = delete;
    GameFinder& operator=(const GameFinder&) = delete;

    // Starts a new look, unless one is going on; what was found before is forgotten.
    void look();
    bool looking() const;
    // Ends a look going on, within a step of its gathering.
    void stop();
    // The games found by the last look so far.
    std::vector<FoundGame> games() const;

private:
    void run();

    std::thread mThread;
    std::atomic<bool> mStop{false};
    mutable std::mutex mMutex;
    bool mLooking = false;
    std::vector<FoundGame> mGames;
};
