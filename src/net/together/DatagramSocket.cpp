#include "net/together/DatagramSocket.h"

#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

DatagramSocket::DatagramSocket(const BNetAddress& address, bool reuse, bool broadcast)
{
    if (address.InitCheck() != B_OK)
        return;
    int made = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (made < 0)
        return;
    const int on = 1;
    sockaddr_in local;
    address.GetAddr(local);
    socklen_t length = sizeof(local);
    if ((reuse && setsockopt(made, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)) != 0) ||
        (broadcast && setsockopt(made, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on)) != 0) ||
        bind(made, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 ||
        getsockname(made, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        close(made);
        return;
    }
    mSocket = made;
    mPort = ntohs(local.sin_port);
}

DatagramSocket::~DatagramSocket()
{
    if (mSocket >= 0)
        close(mSocket);
}

bool DatagramSocket::sendTo(const std::string& bytes, const BNetAddress& to)
{
    if (mSocket < 0 || to.InitCheck() != B_OK)
        return false;
    sockaddr_in peer;
    to.GetAddr(peer);
    ssize_t sent;
    do {
        sent = sendto(mSocket, bytes.data(), bytes.size(), MSG_NOSIGNAL,
                      reinterpret_cast<sockaddr*>(&peer), sizeof(peer));
    } while (sent < 0 && errno == EINTR);
    return sent == static_cast<ssize_t>(bytes.size());
}

DatagramSocket::Received DatagramSocket::receive(std::string& bytes, size_t maxBytes,
                                                 BNetAddress& from, int32 timeoutMs)
{
    if (mSocket < 0)
        return Received::kNothing;
    pollfd waiting{mSocket, POLLIN, 0};
    int ready;
    do {
        ready = poll(&waiting, 1, timeoutMs < 0 ? 0 : timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return Received::kNothing;
    // One byte more than asked shows a longer datagram, which MSG_TRUNC still takes whole.
    std::vector<char> landing(maxBytes + 1);
    sockaddr_in sender;
    socklen_t length = sizeof(sender);
    ssize_t received;
    do {
        received = recvfrom(mSocket, landing.data(), landing.size(), MSG_TRUNC,
                            reinterpret_cast<sockaddr*>(&sender), &length);
    } while (received < 0 && errno == EINTR);
    if (received < 0)
        return Received::kNothing;
    from = BNetAddress(sender);
    if (static_cast<size_t>(received) > maxBytes)
        return Received::kTooLong;
    bytes.assign(landing.data(), static_cast<size_t>(received));
    return Received::kDatagram;
}
