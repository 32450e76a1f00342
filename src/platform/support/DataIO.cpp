#include "platform/support/DataIO.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Moves position by a Seek over a block of length bytes; answers the new position, or
// B_BAD_VALUE (leaving position as it was) when it would fall before the start.
off_t seekWithin(off_t* position, off_t offset, int whence, size_t length)
{
    off_t base;
    switch (whence) {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = *position;
        break;
    case SEEK_END:
        base = static_cast<off_t>(length);
        break;
    default:
        return B_BAD_VALUE;
    }
    off_t target = base + offset;
    if (target < 0)
        return B_BAD_VALUE;
    *position = target;
    return target;
}

// How many of size bytes lie between position and the end of a block of length bytes.
size_t bytesBeforeEnd(off_t position, size_t length, size_t size)
{
    if (static_cast<size_t>(position) >= length)
        return 0;
    size_t available = length - static_cast<size_t>(position);
    return size < available ? size : available;
}

// Copies out of a block from position on, up to its end, and moves position past what it
// copied; answers the number of bytes.
ssize_t readWithin(const char* data, size_t length, off_t* position, void* buffer, size_t size)
{
    size_t count = bytesBeforeEnd(*position, length, size);
    if (count == 0)
        return 0;
    std::memcpy(buffer, data + *position, count);
    *position += count;
    return static_cast<ssize_t>(count);
}

} // namespace

BMallocIO::~BMallocIO()
{
    std::free(mData);
}

ssize_t BMallocIO::Read(void* buffer, size_t size)
{
    return readWithin(mData, mLength, &mPosition, buffer, size);
}

ssize_t BMallocIO::Write(const void* buffer, size_t size)
{
    if (size == 0)
        return 0;
    size_t end = static_cast<size_t>(mPosition) + size;
    if (end > mCapacity) {
        size_t capacity = mCapacity < 256 ? 256 : mCapacity;
        while (capacity < end)
            capacity *= 2;
        char* grown = static_cast<char*>(std::realloc(mData, capacity));
        if (grown == nullptr)
            return B_NO_MEMORY;
        mData = grown;
        mCapacity = capacity;
    }
    // A write past the end leaves a gap of zeros, as a file would.
    if (static_cast<size_t>(mPosition) > mLength)
        std::memset(mData + mLength, 0, mPosition - mLength);
    std::memcpy(mData + mPosition, buffer, size);
    mPosition += size;
    if (end > mLength)
        mLength = end;
    return static_cast<ssize_t>(size);
}

off_t BMallocIO::Seek(off_t position, int whence)
{
    return seekWithin(&mPosition, position, whence, mLength);
}

BMemoryIO::BMemoryIO(void* buffer, size_t length)
    : mData(static_cast<char*>(buffer)), mLength(length), mReadOnly(false)
{
}

BMemoryIO::BMemoryIO(const void* buffer, size_t length)
    : mData(const_cast<char*>(static_cast<const char*>(buffer))), mLength(length), mReadOnly(true)
{
}

ssize_t BMemoryIO::Read(void* buffer, size_t size)
{
    return readWithin(mData, mLength, &mPosition, buffer, size);
}

ssize_t BMemoryIO::Write(const void* buffer, size_t size)
{
    if (mReadOnly)
        return B_NOT_ALLOWED;
    // The block never grows: a write stops at its end.
    size_t count = bytesBeforeEnd(mPosition, mLength, size);
    if (count == 0)
        return size == 0 ? 0 : B_BAD_VALUE;
    std::memcpy(mData + mPosition, buffer, count);
    mPosition += count;
    return static_cast<ssize_t>(count);
}

off_t BMemoryIO::Seek(off_t position, int whence)
{
    return seekWithin(&mPosition, position, whence, mLength);
}
