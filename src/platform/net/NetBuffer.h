#pragma once

#include "platform/support/SupportDefs.h"

#include <vector>

class BMessage;

// Bytes to send or just received, written at the back and read from the front. Integers
// travel big-endian. A message travels as an int32 length followed by its flattened
// bytes. Every Remove checks what remains first: on a short buffer (or bytes that are not
// a message) it answers an error and consumes nothing.
class BNetBuffer
{
public:
    explicit BNetBuffer(size_t reserve = 0);

    status_t AppendUint16(uint16 value);
    status_t AppendInt32(int32 value);
    status_t AppendUint32(uint32 value);
    status_t AppendData(const void* data, size_t size);
    status_t AppendMessage(const BMessage& message);

    status_t RemoveUint16(uint16& value);
    status_t RemoveInt32(int32& value);
    status_t RemoveUint32(uint32& value);
    status_t RemoveData(void* data, size_t size);
    status_t RemoveMessage(BMessage& message);
    // Drops size bytes from the front; B_BAD_VALUE (and nothing dropped) when fewer remain.
    status_t Skip(size_t size);

    // The bytes not yet removed.
    const char* Data() const { return mBytes.data() + mFront; }
    size_t Size() const { return mBytes.size() - mFront; }
    void MakeEmpty();

private:
    bool peek(void* data, size_t size) const;

    std::vector<char> mBytes;
    // Where the bytes not yet removed begin; the space before is given back now and then.
    size_t mFront = 0;
};
