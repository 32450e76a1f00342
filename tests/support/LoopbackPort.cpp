#include "LoopbackPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

HeldLoopbackPort::HeldLoopbackPort()
{
    mSocket = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (mSocket >= 0 && bind(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(mSocket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        mPort = ntohs(address.sin_port);
}

HeldLoopbackPort::~HeldLoopbackPort()
{
    if (mSocket >= 0)
        close(mSocket);
}

int freeLoopbackPort()
{
    return HeldLoopbackPort().port();
}
