/*
 * Queues bytes in one vector, with mFront marking how far reading has got. Appends convert
 * integers to network order and all end in AppendData; removals copy through peek, which moves
 * nothing, and then advance with Skip. That split is why a failed removal leaves the queue as it
 * was.
 */
#include "platform/net/NetBuffer.h"

#include "platform/app/Message.h"

#include <arpa/inet.h>
#include <cstdint>
#include <cstring>

BNetBuffer::BNetBuffer(size_t reserve)
{
    mBytes.reserve(reserve);
}

status_t BNetBuffer::AppendUint16(uint16 value)
{
    uint16 wire = htons(value);
    return AppendData(&wire, sizeof(wire));
}

status_t BNetBuffer::AppendInt32(int32 value)
{
    return AppendUint32(static_cast<uint32>(value));
}

status_t BNetBuffer::AppendUint32(uint32 value)
{
    uint32 wire = htonl(value);
    return AppendData(&wire, sizeof(wire));
}

status_t BNetBuffer::AppendData(const void* data, size_t size)
{
    // Nothing to append succeeds even with a null pointer, as an empty vector's data() may be.
    if (size == 0)
        return B_OK;
    if (data == nullptr)
        return B_BAD_VALUE;
    // Reading from the front leaves dead space; give it back before growing.
    if (mFront > 0 && mBytes.size() + size > mBytes.capacity()) {
        // With a capacity of 100, 90 bytes held and mFront at 60, appending 20 would need 110;
        // dropping the 60 read bytes leaves 30, and the result fits in 50.
        mBytes.erase(mBytes.begin(), mBytes.begin() + static_cast<std::ptrdiff_t>(mFront));
        mFront = 0;
    }
    const char* bytes = static_cast<const char*>(data);
    mBytes.insert(mBytes.end(), bytes, bytes + size);
    return B_OK;
}

status_t BNetBuffer::AppendMessage(const BMessage& message)
{
    ssize_t size = message.FlattenedSize();
    if (size < 0 || size > INT32_MAX)
        return B_BAD_VALUE;
    // Flattening into a separate vector first means that a failure leaves no stray length in the
    // queue.
    std::vector<char> flat(static_cast<size_t>(size));
    status_t status = message.Flatten(flat.data(), size);
    if (status != B_OK)
        return status;
    AppendInt32(static_cast<int32>(size));
    return AppendData(flat.data(), flat.size());
}

bool BNetBuffer::peek(void* data, size_t size) const
{
    if (Size() < size)
        return false;
    std::memcpy(data, Data(), size);
    return true;
}

status_t BNetBuffer::RemoveUint16(uint16& value)
{
    uint16 wire;
    if (!peek(&wire, sizeof(wire)))
        return B_BAD_VALUE;
    value = ntohs(wire);
    return Skip(sizeof(wire));
}

status_t BNetBuffer::RemoveInt32(int32& value)
{
    uint32 bits;
    status_t status = RemoveUint32(bits);
    if (status == B_OK)
        value = static_cast<int32>(bits);
    return status;
}

status_t BNetBuffer::RemoveUint32(uint32& value)
{
    uint32 wire;
    if (!peek(&wire, sizeof(wire)))
        return B_BAD_VALUE;
    value = ntohl(wire);
    return Skip(sizeof(wire));
}

status_t BNetBuffer::RemoveData(void* data, size_t size)
{
    if (size > 0 && (data == nullptr || !peek(data, size)))
        return B_BAD_VALUE;
    return Skip(size);
}

status_t BNetBuffer::RemoveMessage(BMessage& message)
{
    uint32 wire;
    if (!peek(&wire, sizeof(wire)))
        return B_BAD_VALUE;
    int32 length = static_cast<int32>(ntohl(wire));
    // The subtraction cannot wrap, because peek has just shown that the four length bytes are
    // there.
    if (length < 0 || Size() - sizeof(wire) < static_cast<size_t>(length))
        return B_BAD_VALUE;
    // Unflattening into a local keeps the caller's message unchanged when the bytes are malformed.
    BMessage read;
    status_t status = read.Unflatten(Data() + sizeof(wire), length);
    if (status != B_OK)
        return status;
    message = std::move(read);
    return Skip(sizeof(wire) + static_cast<size_t>(length));
}

status_t BNetBuffer::Skip(size_t size)
{
    if (Size() < size)
        return B_BAD_VALUE;
    mFront += size;
    // Once everything is read, both ends return to the start, so no dead space has to be moved
    // later.
    if (mFront == mBytes.size()) {
        mBytes.clear();
        mFront = 0;
    }
    return B_OK;
}

void BNetBuffer::MakeEmpty()
{
    mBytes.clear();
    mFront = 0;
}
