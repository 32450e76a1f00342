#pragma once

#include "platform/support/SupportDefs.h"

#include <sys/types.h>

// A byte stream. Read and Write answer the number of bytes moved or a negative status.
class BDataIO
{
public:
    virtual ~BDataIO() = default;
    virtual ssize_t Read(void* buffer, size_t size) = 0;
    virtual ssize_t Write(const void* buffer, size_t size) = 0;
};

// A stream with a position, such as a file or a block of memory.
class BPositionIO : public BDataIO
{
public:
    virtual off_t Seek(off_t position, int whence) = 0; // SEEK_SET, SEEK_CUR, SEEK_END
    virtual off_t Position() const = 0;
};

// A growable block of memory that it owns.
class BMallocIO : public BPositionIO
{
public:
    BMallocIO() = default;
    ~BMallocIO() override;
    BMallocIO(const BMallocIO&) = delete;
    BMallocIO& operator=(const BMallocIO&) = delete;

    ssize_t Read(void* buffer, size_t size) override;
    ssize_t Write(const void* buffer, size_t size) override;
    off_t Seek(off_t position, int whence) override;
    off_t Position() const override { return mPosition; }

    const void* Buffer() const { return mData; }
    size_t BufferLength() const { return mLength; }

private:
    char* mData = nullptr;
    size_t mLength = 0;
    size_t mCapacity = 0;
    off_t mPosition = 0;
};

// A view over memory that the caller owns; read-only when built from a const pointer.
class BMemoryIO : public BPositionIO
{
public:
    BMemoryIO(void* buffer, size_t length);
    BMemoryIO(const void* buffer, size_t length);

    ssize_t Read(void* buffer, size_t size) override;
    ssize_t Write(const void* buffer, size_t size) override;
    off_t Seek(off_t position, int whence) override;
    off_t Position() const override { return mPosition; }

private:
    char* mData;
    size_t mLength;
    bool mReadOnly;
    off_t mPosition = 0;
};
