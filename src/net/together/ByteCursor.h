#pragma once

// Big-endian bytes for the together link's formats, read and written by this folder's
// readers and writers. A reader never reads past its end: a read that does not fit fails
// the reader, answers zero and leaves every later read failing too, so a format is read
// straight through and checked once.

#include "platform/support/SupportDefs.h"

#include <cstddef>
#include <string>

class ByteReader
{
public:
    ByteReader(const void* bytes, size_t size)
        : mBytes(static_cast<const unsigned char*>(bytes)), mSize(size)
    {
    }

    uint8 u8() { return static_cast<uint8>(take(1)); }
    uint16 u16() { return static_cast<uint16>(take(2)); }
    uint32 u32() { return static_cast<uint32>(take(4)); }
    uint64 u64() { return take(8); }
    int16 i16() { return static_cast<int16>(u16()); }
    int32 i32() { return static_cast<int32>(u32()); }
    int64 i64() { return static_cast<int64>(u64()); }
    // size bytes as a string; empty, and the reader failed, when fewer remain.
    std::string bytes(size_t size)
    {
        if (!fits(size))
            return std::string();
        std::string taken(reinterpret_cast<const char*>(mBytes + mAt), size);
        mAt += size;
        return taken;
    }

    // Every read so far fitted.
    bool ok() const { return mOk; }
    size_t remaining() const { return mOk ? mSize - mAt : 0; }

private:
    bool fits(size_t size)
    {
        if (!mOk || size > mSize - mAt)
            mOk = false;
        return mOk;
    }
    uint64 take(size_t size)
    {
        if (!fits(size))
            return 0;
        uint64 value = 0;
        for (size_t i = 0; i < size; i++)
            value = (value << 8) | mBytes[mAt + i];
        mAt += size;
        return value;
    }

    const unsigned char* mBytes;
    size_t mSize;
    size_t mAt = 0;
    bool mOk = true;
};

class ByteWriter
{
public:
    explicit ByteWriter(std::string& out) : mOut(out) {}

    void u8(uint8 value) { put(value, 1); }
    void u16(uint16 value) { put(value, 2); }
    void u32(uint32 value) { put(value, 4); }
    void u64(uint64 value) { put(value, 8); }
    void i16(int16 value) { u16(static_cast<uint16>(value)); }
    void i32(int32 value) { u32(static_cast<uint32>(value)); }
    void i64(int64 value) { u64(static_cast<uint64>(value)); }
    void bytes(const std::string& value) { mOut += value; }

private:
    void put(uint64 value, size_t size)
    {
        for (size_t i = size; i-- > 0;)
            mOut += static_cast<char>((value >> (8 * i)) & 0xff);
    }

    std::string& mOut;
};
