#pragma once

// UDP ports of loopback for tests: one held by a socket of the test's own, so that the game
// finds it taken, and one that nothing holds now.

#include <cstdint>

class HeldLoopbackPort
{
public:
    // A socket bound on 127.0.0.1 at a port the system picks.
    HeldLoopbackPort();
    ~HeldLoopbackPort();
    HeldLoopbackPort(const HeldLoopbackPort&) = delete;
    HeldLoopbackPort& operator=(const HeldLoopbackPort&) = delete;

    // 0 when no socket could be bound.
    int port() const { return mPort; }

private:
    int mSocket = -1;
    int mPort = 0;
};

// A UDP port of loopback that nothing holds now.
int freeLoopbackPort();
