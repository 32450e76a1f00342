// Flattened messages from a stream, as documents are read: one message's bytes taken from a
// stream that hands them over a few at a time, then the next message after it. The stream
// and the buffer form must agree on every input.

#include "FuzzCheck.h"
#include "FuzzMessages.h"
#include "platform/app/Message.h"
#include "platform/support/DataIO.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// A stream over the input that answers reads of 1 to 7 bytes in turn, as a pipe or a slow
// file might, and counts what it gave.
class TricklingStream : public BDataIO
{
public:
    TricklingStream(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

    ssize_t Read(void* buffer, size_t size) override
    {
        mTurn = mTurn % 7 + 1;
        size_t count = std::min({size, mTurn, mSize - mPosition});
        std::memcpy(buffer, mData + mPosition, count);
        mPosition += count;
        return static_cast<ssize_t>(count);
    }
    ssize_t Write(const void*, size_t) override { return B_NOT_ALLOWED; }

    size_t position() const { return mPosition; }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mPosition = 0;
    size_t mTurn = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TricklingStream stream(data, size);
    for (int message = 0; message < 2; message++) {
        size_t start = stream.position();
        BMessage fromStream('prev');
        fromStream.AddInt32("left over", 1);
        status_t status = fromStream.Unflatten(&stream);

        BMessage fromBuffer;
        status_t bufferStatus = fromBuffer.Unflatten(reinterpret_cast<const char*>(data) + start,
                                                     static_cast<ssize_t>(size - start));
        FUZZ_CHECK((status == B_OK) == (bufferStatus == B_OK),
                   "the stream and the buffer accept the same bytes");
        if (status != B_OK) {
            FUZZ_CHECK(fromStream.IsEmpty() && fromStream.what == 0,
                       "a refused message is left empty");
            return 0;
        }
        FUZZ_CHECK(stream.position() - start == fuzzing::declaredSize(data + start, size - start),
                   "the stream form reads exactly one message's bytes");
        FUZZ_CHECK(fuzzing::flattened(fromStream) == fuzzing::flattened(fromBuffer),
                   "the stream and the buffer read the same message");
    }
    return 0;
}
