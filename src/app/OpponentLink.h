#pragma once

// Network play as the application wires it: the listener that --listen builds on the
// driver, the arena's way to it, and the opponent that --connect names. The listener and
// its sender are net/'s. Runs on the application's loop.

#include "platform/kernel/OS.h"

struct CommandLine;
class OpponentListener;
class zuffMoveThread;

class OpponentLink
{
public:
    // Keeps the listener in listener, null while there is none, and reads what the command
    // line asks from line: members of the application, which the rest of it reads.
    OpponentLink(OpponentListener*& listener, const CommandLine& line);
    OpponentLink(const OpponentLink&) = delete;
    OpponentLink& operator=(const OpponentLink&) = delete;

    // Builds the network listener that --listen asked for, on the driver just started; says
    // on standard error when its port cannot be bound, and the game plays on alone.
    void listen(zuffMoveThread* driver);
    // Building an arena clears the arena's listener: every new game sets it again.
    void install();
    // Starts the listener's threads and connects to the --connect peer.
    void start();
    // Adds the opponent to the listener, when there is one: the --connect peer, else
    // 127.0.0.1 at port 5501.
    void connect();
    // Ends the listener, if there is one, while the driver is held between two ticks:
    // nothing may be received for a driver that is gone, nor sent through a listener that
    // is. False when the driver could not be locked within patience.
    bool end(zuffMoveThread* driver, bigtime_t patience);

private:
    OpponentListener*& mListener;
    const CommandLine& mLine;
};
