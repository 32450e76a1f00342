#pragma once

#include "platform/app/Message.h"
#include "platform/net/NetAddress.h"
#include "platform/net/NetBuffer.h"

#include <list>
#include <vector>

// One payload taken whole from the datagrams of one sender: the kind code and the
// archive, not yet rebuilt into an object.
struct ReceivedPayload
{
    int32 kind = 0;
    BMessage archive;
};

// Joins the datagrams of one sender into payloads. A payload may span datagrams; every
// payload a datagram completes is taken at once, and a trailing partial one waits for the
// sender's next datagram. A payload that cannot be read (a length below the header or above
// the largest archive, an archive length that disagrees with it, an archive that does not
// unflatten) is dropped with everything buffered from the sender: the sender's next
// datagram is read as the start of a payload.
class PayloadAssembler
{
public:
    void take(const void* bytes, size_t size, std::vector<ReceivedPayload>& out);
    // Bytes kept for a payload still incomplete (less than a whole payload).
    size_t buffered() const { return mBuffer.Size(); }
    bool idle() const { return mExpected == 0 && mBuffer.Size() == 0; }
    // Payloads dropped as unreadable so far.
    int32 refused() const { return mRefused; }

private:
    void drop();

    BNetBuffer mBuffer;
    // The length of the payload being read, its two length bytes already taken; 0 while
    // the length is still to be read.
    uint16 mExpected = 0;
    int32 mRefused = 0;
};

// The payload reading of the listener: one assembler per sender, so that one sender's
// bytes never join another's. Only senders with an incomplete payload are remembered, at
// most netLimits::kMostPartialSenders of them. Used by one thread.
class DatagramReader
{
public:
    // Takes one datagram from a sender; the payloads it completes go to out, in order.
    void take(const BNetAddress& from, const void* bytes, size_t size,
              std::vector<ReceivedPayload>& out);
    int32 partialSenders() const { return static_cast<int32>(mSenders.size()); }
    // Bytes kept for a sender's incomplete payload.
    size_t buffered(const BNetAddress& from) const;
    int32 refused() const { return mRefused; }

private:
    struct Sender
    {
        BNetAddress address;
        PayloadAssembler assembler;
    };

    // Most recently heard first.
    std::list<Sender> mSenders;
    int32 mRefused = 0;
};
