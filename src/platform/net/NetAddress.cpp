/*
 * Holds an IPv4 host and port in a sockaddr_in, both in network byte order, beside a status that
 * tells whether they were ever set. Text goes through resolveHost, and the result is stored only
 * once it is complete; ports are converted with htons on the way in and ntohs on the way out. The
 * two setters differ on failure: the one taking host and port resets the address and records the
 * error, while the one taking a single string changes nothing.
 */
#include "platform/net/NetAddress.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <sys/socket.h>

namespace {

sockaddr_in emptyAddress()
{
    sockaddr_in address;
    std::memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    return address;
}

// Dotted text first, so that the common case never waits on a resolver.
bool resolveHost(const char* host, in_addr& out)
{
    if (host == nullptr || *host == '\0')
        return false;
    if (inet_pton(AF_INET, host, &out) == 1)
        return true;
    // Asking for AF_INET alone is what makes the sockaddr_in cast below valid. Naming one socket
    // type keeps the resolver from listing the same host once per type.
    addrinfo hints;
    std::memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    // The first result wins. It is copied out before freeaddrinfo releases the list it lives in.
    out = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

} // namespace

BNetAddress::BNetAddress() : mAddress(emptyAddress()), mStatus(B_NO_INIT) {}

BNetAddress::BNetAddress(const char* host, uint16 port) : BNetAddress()
{
    SetTo(host, port);
}

BNetAddress::BNetAddress(in_addr host, uint16 port) : mAddress(emptyAddress()), mStatus(B_OK)
{
    mAddress.sin_addr = host;
    mAddress.sin_port = htons(port);
}

BNetAddress::BNetAddress(const sockaddr_in& address) : mAddress(emptyAddress()), mStatus(B_OK)
{
    // Only host and port are taken over, so the family stays AF_INET whatever the caller's
    // structure says.
    mAddress.sin_addr = address.sin_addr;
    mAddress.sin_port = address.sin_port;
}

status_t BNetAddress::SetTo(const char* host, uint16 port)
{
    in_addr resolved;
    if (!resolveHost(host, resolved)) {
        mAddress = emptyAddress();
        mStatus = B_BAD_VALUE;
        return mStatus;
    }
    mAddress = emptyAddress();
    mAddress.sin_addr = resolved;
    mAddress.sin_port = htons(port);
    mStatus = B_OK;
    return B_OK;
}

status_t BNetAddress::SetTo(const char* hostAndPort)
{
    if (hostAndPort == nullptr)
        return B_BAD_VALUE;
    const char* colon = std::strrchr(hostAndPort, ':');
    if (colon == nullptr || colon == hostAndPort || colon[1] == '\0')
        return B_BAD_VALUE;
    long port = 0;
    for (const char* digit = colon + 1; *digit != '\0'; digit++) {
        if (*digit < '0' || *digit > '9')
            return B_BAD_VALUE;
        port = port * 10 + (*digit - '0');
        // Testing after each digit keeps the number small however long the text is: "70000" passes
        // as 7000 and is refused at its fifth digit, before port could overflow.
        if (port > 65535)
            return B_BAD_VALUE;
    }
    if (port == 0)
        return B_BAD_VALUE;
    std::string host(hostAndPort, colon);
    in_addr resolved;
    if (!resolveHost(host.c_str(), resolved))
        return B_BAD_VALUE;
    mAddress = emptyAddress();
    mAddress.sin_addr = resolved;
    mAddress.sin_port = htons(static_cast<uint16>(port));
    mStatus = B_OK;
    return B_OK;
}

status_t BNetAddress::GetAddr(char* host, size_t hostSize, unsigned short* port) const
{
    if (host != nullptr && inet_ntop(AF_INET, &mAddress.sin_addr, host, hostSize) == nullptr)
        return B_BAD_VALUE;
    if (port != nullptr)
        *port = ntohs(mAddress.sin_port);
    return B_OK;
}

status_t BNetAddress::GetAddr(std::string& host, uint16& port) const
{
    char text[INET_ADDRSTRLEN];
    status_t status = GetAddr(text, sizeof(text), &port);
    if (status == B_OK)
        host = text;
    return status;
}

status_t BNetAddress::GetAddr(sockaddr_in& address) const
{
    address = mAddress;
    return B_OK;
}

uint16 BNetAddress::Port() const
{
    return ntohs(mAddress.sin_port);
}

in_addr BNetAddress::Host() const
{
    return mAddress.sin_addr;
}

bool BNetAddress::SameAs(const BNetAddress& other) const
{
    return mAddress.sin_addr.s_addr == other.mAddress.sin_addr.s_addr &&
           mAddress.sin_port == other.mAddress.sin_port;
}
