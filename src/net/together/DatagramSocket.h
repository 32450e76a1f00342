#pragma once

#include "platform/net/NetAddress.h"
#include "platform/support/SupportDefs.h"

#include <string>

// A UDP socket for discovery, used by this folder's sources only: unlike the platform's
// endpoint, whose receive waits until the socket is closed, its receive waits at most a
// given time, and it may send to a broadcast address.
class DatagramSocket
{
public:
    // Binds address (port 0: one the system picks). reuse lets several games of one
    // machine bind the same port, each receiving the broadcasts sent to it; broadcast lets
    // it send to broadcast addresses.
    DatagramSocket(const BNetAddress& address, bool reuse, bool broadcast);
    ~DatagramSocket();
    DatagramSocket(const DatagramSocket&) = delete;
    DatagramSocket& operator=(const DatagramSocket&) = delete;

    status_t InitCheck() const { return mSocket >= 0 ? B_OK : B_ERROR; }
    uint16 port() const { return mPort; }

    bool sendTo(const std::string& bytes, const BNetAddress& to);
    // Waits at most timeoutMs (0: not at all) for one datagram. Its bytes, at most
    // maxBytes, go to bytes and its sender to from; a longer one is taken whole from the
    // socket and answers kTooLong. kNothing when none came in time.
    enum class Received
    {
        kDatagram,
        kTooLong,
        kNothing,
    };
    Received receive(std::string& bytes, size_t maxBytes, BNetAddress& from, int32 timeoutMs);

private:
    int mSocket = -1;
    uint16 mPort = 0;
};
