/*
 * Cuts the byte streams of several senders into payloads. DatagramReader picks the assembler for
 * the sender's address, and that assembler appends the datagram to what it held and takes out
 * whatever is now complete. State lasts between datagrams only for a sender left in the middle of
 * a payload.
 */
#include "net/PayloadReader.h"

#include "net/NetLimits.h"

using namespace netLimits;

void PayloadAssembler::take(const void* bytes, size_t size, std::vector<ReceivedPayload>& out)
{
    // Between two datagrams the buffer holds at most one partial payload, so it never
    // grows beyond that and the datagram being read.
    mBuffer.AppendData(bytes, size);
    for (;;) {
        if (mExpected == 0) {
            if (mBuffer.RemoveUint16(mExpected) != B_OK)
                return;
            // The lower bound also keeps the subtractions below from going under zero.
            if (mExpected < kPayloadHeaderBytes || mExpected > kLargestPayloadBytes) {
                drop();
                return;
            }
        }
        // The length counts its own two bytes, already removed. For a 20-byte archive mExpected is
        // 30 and rest is 28: 4 for the kind, 4 for the archive length and 20 for the archive. If
        // fewer are buffered, mExpected keeps the 30 for the next datagram.
        const size_t rest = mExpected - sizeof(uint16);
        if (mBuffer.Size() < rest)
            return;
        ReceivedPayload payload;
        int32 archiveBytes = 0;
        mBuffer.RemoveInt32(payload.kind);
        mBuffer.RemoveInt32(archiveBytes);
        // This equality must be tested before Unflatten: it proves that archiveBytes is not
        // negative and lies within the bytes known to be buffered.
        if (archiveBytes != static_cast<int32>(mExpected - kPayloadHeaderBytes) ||
            payload.archive.Unflatten(mBuffer.Data(), archiveBytes) != B_OK) {
            drop();
            return;
        }
        // Unflatten only reads the bytes; skipping them puts the next payload's length at the
        // front for another round.
        mBuffer.Skip(static_cast<size_t>(archiveBytes));
        mExpected = 0;
        out.push_back(std::move(payload));
    }
}

void PayloadAssembler::drop()
{
    // Once a length is wrong, nothing marks where the next payload starts, so all buffered bytes
    // go. Payloads already placed in out stay there.
    mBuffer.MakeEmpty();
    mExpected = 0;
    mRefused++;
}

void DatagramReader::take(const BNetAddress& from, const void* bytes, size_t size,
                          std::vector<ReceivedPayload>& out)
{
    auto sender = mSenders.begin();
    while (sender != mSenders.end() && !sender->address.SameAs(from))
        ++sender;
    if (sender == mSenders.end()) {
        // The list is ordered by last use, so the back is the sender silent for longest; its
        // partial payload is lost.
        if (static_cast<int32>(mSenders.size()) >= kMostPartialSenders)
            mSenders.pop_back();
        mSenders.push_front(Sender{from, PayloadAssembler()});
    } else if (sender != mSenders.begin()) {
        mSenders.splice(mSenders.begin(), mSenders, sender);
    }
    PayloadAssembler& assembler = mSenders.front().assembler;
    int32 refusedBefore = assembler.refused();
    assembler.take(bytes, size, out);
    // Adds only this datagram's refusals, and does so before the assembler, with its own count,
    // may be removed below.
    mRefused += assembler.refused() - refusedBefore;
    if (assembler.idle())
        mSenders.pop_front();
}

size_t DatagramReader::buffered(const BNetAddress& from) const
{
    for (const Sender& sender : mSenders) {
        if (sender.address.SameAs(from))
            return sender.assembler.buffered();
    }
    return 0;
}
