#include "platform/support/DataIO.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The new position for Seek, or -1 when it would fall before the start.
off_t seekTarget(off_t position, int whence, off_t current, size_t length)
{
    off_t base;
    switch (whence) {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = current;
        break;
    case SEEK_END:
        base = static_cast<off_t>(length);
        break;
    default:
        return -1;
    }
    off_t target = base + position;
    return target < 0 ? -1 : target;
}

} // namespace

BMallocIO::~BMallocIO()
{
    std::free(mData);
}

ssize_t BMallocIO::Read(void* buffer, size_t size)
{
    if (static_cast<size_t>(mPosition) >= mLength)
        return 0;
    size_t available = mLength - static_cast<size_t>(mPosition);
    size_t count = size < available ? size : available;
    std::memcpy(buffer, mData + mPosition, count);
    mPosition += count;
    return static_cast<ssize_t>(count);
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
    off_t target = seekTarget(position, whence, mPosition, mLength);
    if (target < 0)
        return B_BAD_VALUE;
    mPosition = target;
    return mPosition;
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
    if (static_cast<size_t>(mPosition) >= mLength)
        return 0;
    size_t available = mLength - static_cast<size_t>(mPosition);
    size_t count = size < available ? size : available;
    std::memcpy(buffer, mData + mPosition, count);
    mPosition += count;
    return static_cast<ssize_t>(count);
}

ssize_t BMemoryIO::Write(const void* buffer, size_t size)
{
    if (mReadOnly)
        return B_NOT_ALLOWED;
    if (static_cast<size_t>(mPosition) >= mLength)
        return size == 0 ? 0 : B_BAD_VALUE;
    // The block never grows: a write stops at its end.
    size_t available = mLength - static_cast<size_t>(mPosition);
    size_t count = size < available ? size : available;
    std::memcpy(mData + mPosition, buffer, count);
    mPosition += count;
    return static_cast<ssize_t>(count);
}

off_t BMemoryIO::Seek(off_t position, int whence)
{
    off_t target = seekTarget(position, whence, mPosition, mLength);
    if (target < 0)
        return B_BAD_VALUE;
    mPosition = target;
    return mPosition;
}
