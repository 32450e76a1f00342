#pragma once

// A byte buffer that keeps up to Inline bytes inside itself and goes to the heap only beyond
// them: a field's name and its small values cost no allocation of their own. Not part of the
// platform's public headers.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace message_detail {

// Copies a few bytes without a call to memcpy, which costs more than the copy for the names
// and values of a message; longer runs go to memcpy.
inline void copyBytes(char* to, const char* from, size_t count)
{
    if (count >= 8 && count <= 16) {
        uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + count - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + count - 8, &tail, 8);
    } else if (count >= 4 && count < 8) {
        uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + count - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + count - 4, &tail, 4);
    } else if (count < 4) {
        for (size_t i = 0; i < count; i++)
            to[i] = from[i];
    } else {
        std::memcpy(to, from, count);
    }
}

template <size_t Inline> class SmallBytes
{
public:
    SmallBytes() = default;
    SmallBytes(const SmallBytes& other) { assign(other.data(), other.mSize); }
    SmallBytes& operator=(const SmallBytes& other)
    {
        if (this != &other)
            assign(other.data(), other.mSize);
        return *this;
    }
    SmallBytes(SmallBytes&& other) noexcept { take(other); }
    SmallBytes& operator=(SmallBytes&& other) noexcept
    {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }
    ~SmallBytes() { release(); }

    const char* data() const { return mHeap != nullptr ? mHeap : mInline; }
    char* data() { return mHeap != nullptr ? mHeap : mInline; }
    size_t size() const { return mSize; }
    // Whether the bytes have gone to the heap.
    bool spilled() const { return mHeap != nullptr; }

    void reserve(size_t capacity)
    {
        if (capacity <= mCapacity)
            return;
        char* grown = new char[capacity];
        if (mSize > 0)
            std::memcpy(grown, data(), mSize);
        delete[] mHeap;
        mHeap = grown;
        mCapacity = capacity;
    }
    // New bytes are left as they were.
    void resize(size_t length)
    {
        reserve(length);
        mSize = length;
    }
    void assign(const char* bytes, size_t length)
    {
        mSize = 0;
        append(bytes, length);
    }
    void append(const char* bytes, size_t length)
    {
        if (mSize + length > mCapacity)
            reserve(std::max(mSize + length, 2 * mCapacity));
        copyBytes(data() + mSize, bytes, length);
        mSize += length;
    }
    // Puts length bytes in place of the count bytes at offset.
    void splice(size_t offset, size_t count, const char* bytes, size_t length)
    {
        size_t tail = mSize - offset - count;
        if (length > count && mSize + length - count > mCapacity)
            reserve(std::max(mSize + length - count, 2 * mCapacity));
        char* at = data() + offset;
        if (tail > 0)
            std::memmove(at + length, at + count, tail);
        copyBytes(at, bytes, length);
        mSize = mSize + length - count;
    }
    void erase(size_t offset, size_t count) { splice(offset, count, nullptr, 0); }

private:
    void release()
    {
        delete[] mHeap;
        mHeap = nullptr;
        mSize = 0;
        mCapacity = Inline;
    }
    void take(SmallBytes& other)
    {
        mHeap = std::exchange(other.mHeap, nullptr);
        mSize = std::exchange(other.mSize, 0);
        mCapacity = std::exchange(other.mCapacity, Inline);
        if (mHeap == nullptr)
            copyBytes(mInline, other.mInline, mSize);
    }

    char* mHeap = nullptr;
    size_t mSize = 0;
    size_t mCapacity = Inline;
    char mInline[Inline];
};

} // namespace message_detail
