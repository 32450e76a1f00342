/*
 * Wraps one UDP socket whose descriptor lives from constructor to destructor, while the atomic
 * mClosed flag marks the end of its use. Sending and receiving test that flag, and Close sets it
 * before shutting the socket down, so a woken receiver already sees it. Addresses cross into the
 * socket calls as sockaddr_in copies, and received bytes pass through mLanding into the caller's
 * buffer.
 */
#include "platform/net/NetEndpoint.h"

#include "platform/net/NetBuffer.h"

#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <unistd.h>

BNetEndpoint::BNetEndpoint(int type) : mSocket(-1)
{
    // Another type, or a failed socket call, leaves mSocket negative, which the methods test
    // before using it.
    if (type == SOCK_DGRAM)
        mSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
}

BNetEndpoint::~BNetEndpoint()
{
    if (mSocket >= 0)
        close(mSocket);
}

status_t BNetEndpoint::InitCheck() const
{
    return mSocket >= 0 ? B_OK : B_ERROR;
}

status_t BNetEndpoint::Bind(uint16 port)
{
    in_addr any;
    any.s_addr = htonl(INADDR_ANY);
    return Bind(BNetAddress(any, port));
}

status_t BNetEndpoint::Bind(const BNetAddress& address)
{
    if (mSocket < 0 || mClosed || address.InitCheck() != B_OK)
        return B_ERROR;
    sockaddr_in local;
    address.GetAddr(local);
    if (bind(mSocket, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0)
        return B_ERROR;
    return B_OK;
}

BNetAddress BNetEndpoint::LocalAddress() const
{
    sockaddr_in local;
    socklen_t length = sizeof(local);
    if (mSocket < 0 || getsockname(mSocket, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return BNetAddress();
    return BNetAddress(local);
}

void BNetEndpoint::Close()
{
    // The exchange lets just one caller reach shutdown, even when several close at once.
    if (mSocket < 0 || mClosed.exchange(true))
        return;
    // Shutting the socket down wakes a receive that waits on it, and every later receive
    // returns at once; the descriptor stays valid until the destructor, so another thread
    // never finds it reused.
    shutdown(mSocket, SHUT_RDWR);
}

int32 BNetEndpoint::SendTo(const void* data, size_t size, const BNetAddress& to, int flags)
{
    if (mSocket < 0 || mClosed || to.InitCheck() != B_OK)
        return -1;
    sockaddr_in peer;
    to.GetAddr(peer);
    ssize_t sent;
    do {
        // A signal that interrupts the call before anything is sent causes a retry, not an error.
        sent = sendto(mSocket, data, size, flags | MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&peer),
                      sizeof(peer));
    } while (sent < 0 && errno == EINTR);
    return sent < 0 ? -1 : static_cast<int32>(sent);
}

int32 BNetEndpoint::SendTo(const BNetBuffer& buffer, const BNetAddress& to, int flags)
{
    return SendTo(buffer.Data(), buffer.Size(), to, flags);
}

int32 BNetEndpoint::ReceiveFrom(BNetBuffer& buffer, size_t maxBytes, BNetAddress& from, int flags)
{
    if (mSocket < 0)
        return -1;
    // The landing space grows to the largest maxBytes asked for and is then reused.
    if (mLanding.size() < maxBytes)
        mLanding.resize(maxBytes);
    for (;;) {
        if (mClosed)
            return -1;
        sockaddr_in sender;
        socklen_t length = sizeof(sender);
        // MSG_TRUNC answers the datagram's whole length, so a cut one is recognised.
        ssize_t received = recvfrom(mSocket, mLanding.data(), maxBytes, flags | MSG_TRUNC,
                                    reinterpret_cast<sockaddr*>(&sender), &length);
        // A shutdown can end recvfrom with 0, which would look like an empty datagram; the flag
        // tells the two apart.
        if (mClosed)
            return -1;
        if (received < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        from = BNetAddress(sender);
        // With maxBytes 512, a 700-byte datagram answers 700 though only 512 bytes landed, so it
        // is dropped. The sender is already in from by then.
        if (static_cast<size_t>(received) > maxBytes)
            return 0;
        buffer.AppendData(mLanding.data(), static_cast<size_t>(received));
        return static_cast<int32>(received);
    }
}
