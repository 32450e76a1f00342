#pragma once

#include "platform/net/NetAddress.h"
#include "platform/support/SupportDefs.h"

#include <atomic>
#include <sys/socket.h>
#include <vector>

class BNetBuffer;

// A datagram socket (UDP over IPv4). One thread may wait in ReceiveFrom while another
// sends or closes: Close wakes the waiting receive, which then answers -1.
class BNetEndpoint
{
public:
    // Only SOCK_DGRAM is offered; any other type answers an error from InitCheck.
    explicit BNetEndpoint(int type = SOCK_DGRAM);
    ~BNetEndpoint();
    BNetEndpoint(const BNetEndpoint&) = delete;
    BNetEndpoint& operator=(const BNetEndpoint&) = delete;

    status_t InitCheck() const;
    // Binds every local address at port (0: a free one the system picks).
    status_t Bind(uint16 port = 0);
    status_t Bind(const BNetAddress& address);
    // The address bound, with the port the system gave.
    BNetAddress LocalAddress() const;
    // Stops the endpoint: a receive waiting now or called later answers -1, sends fail.
    // The socket itself is released by the destructor, once no thread can be using it.
    void Close();

    // The byte count sent, or -1.
    int32 SendTo(const void* data, size_t size, const BNetAddress& to, int flags = 0);
    int32 SendTo(const BNetBuffer& buffer, const BNetAddress& to, int flags = 0);
    // Waits for one datagram and appends it to buffer; from receives the sender. Answers the
    // byte count, or -1 once the endpoint is closed or broken. A datagram longer than
    // maxBytes is dropped whole (never cut) and answers 0 with nothing appended.
    int32 ReceiveFrom(BNetBuffer& buffer, size_t maxBytes, BNetAddress& from, int flags = 0);

private:
    int mSocket;
    std::atomic<bool> mClosed{false};
    // Where a datagram lands before it is appended; used by the receiving thread only.
    std::vector<char> mLanding;
};
