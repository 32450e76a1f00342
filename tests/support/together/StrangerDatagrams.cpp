#include "StrangerDatagrams.h"

#include <algorithm>
#include <arpa/inet.h>
#include <iterator>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

StrangerDatagrams::StrangerDatagrams(uint32_t seed)
    : mDraws(seed), mSocket(socket(AF_INET, SOCK_DGRAM, 0))
{
}

StrangerDatagrams::~StrangerDatagrams()
{
    if (mSocket >= 0)
        close(mSocket);
}

std::vector<uint8_t> StrangerDatagrams::next()
{
    const int n = mDrawn++;
    std::vector<uint8_t> bytes(1400);
    size_t size = 1 + mDraws() % bytes.size();
    for (uint8_t& byte : bytes)
        byte = static_cast<uint8_t>(mDraws());
    if (n % 3 == 1) {
        // A tick datagram that promises more ticks and commands than it holds, whole or cut.
        const uint8_t tick[] = {'T', 1, 0, 0, 0, 1, 0, 0, 0, 0, 16, 64, 'F'};
        std::copy(std::begin(tick), std::end(tick), bytes.begin());
        size = n % 2 == 0 ? sizeof tick : 1 + mDraws() % sizeof tick;
    } else if (n % 3 == 2 && size >= 4) {
        // An ENet header that names a peer, then counts of everything at their highest.
        bytes[0] = 0x00;
        bytes[1] = 0x00;
        std::fill(bytes.begin() + 2, bytes.begin() + std::min<size_t>(size, 64), 0xff);
    }
    bytes.resize(size);
    return bytes;
}

long StrangerDatagrams::sendTo(int port, int count)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(static_cast<uint16_t>(port));
    long sent = 0;
    for (int i = 0; i < count; i++) {
        std::vector<uint8_t> bytes = next();
        if (sendto(mSocket, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to),
                   sizeof to) > 0)
            sent += static_cast<long>(bytes.size());
    }
    return sent;
}
