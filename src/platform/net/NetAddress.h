#pragma once

#include "platform/support/SupportDefs.h"

#include <netinet/in.h>
#include <string>

// An IPv4 host and a port. A default address, or one whose host could not be resolved,
// answers an error from InitCheck and stands for 0.0.0.0:0.
class BNetAddress
{
public:
    BNetAddress();
    // The host as dotted text ("127.0.0.1") or a name that resolves to an IPv4 address.
    BNetAddress(const char* host, uint16 port);
    // The host in network byte order.
    BNetAddress(in_addr host, uint16 port);
    explicit BNetAddress(const sockaddr_in& address);
    BNetAddress(const BNetAddress& other) = default;
    BNetAddress& operator=(const BNetAddress& other) = default;

    status_t InitCheck() const { return mStatus; }
    status_t SetTo(const char* host, uint16 port);
    // "HOST:PORT" with a port of 1..65535; B_BAD_VALUE for anything else, the address then
    // left as it was.
    status_t SetTo(const char* hostAndPort);

    // The host as dotted text and the port.
    status_t GetAddr(char* host, size_t hostSize, unsigned short* port) const;
    status_t GetAddr(std::string& host, uint16& port) const;
    status_t GetAddr(sockaddr_in& address) const;

    uint16 Port() const;
    // The host in network byte order.
    in_addr Host() const;
    // Same host and port.
    bool SameAs(const BNetAddress& other) const;

private:
    sockaddr_in mAddress;
    status_t mStatus;
};
