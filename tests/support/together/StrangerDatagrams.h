#pragma once

// Datagrams that no game of ours sends, from a loopback socket that is no player's: random
// bytes, cut tick datagrams, and ENet headers that name a peer followed by counts of
// everything at their highest, in turn.

#include <cstdint>
#include <random>
#include <vector>

class StrangerDatagrams
{
public:
    // The same seed draws the same datagrams.
    explicit StrangerDatagrams(uint32_t seed);
    ~StrangerDatagrams();
    StrangerDatagrams(const StrangerDatagrams&) = delete;
    StrangerDatagrams& operator=(const StrangerDatagrams&) = delete;

    // The next datagram's bytes.
    std::vector<uint8_t> next();
    // Sends the next count datagrams to that port of loopback; how many bytes went.
    long sendTo(int port, int count);

private:
    std::mt19937 mDraws;
    int mDrawn = 0;
    int mSocket = -1;
};
