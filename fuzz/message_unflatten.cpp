// A flattened message from a buffer, as the settings file and datagrams are read. Whatever
// the bytes, reading ends in an error and an empty message, or in a message that the writer
// flattens and the reader reads back to the same bytes.

#include "FuzzCheck.h"
#include "FuzzMessages.h"
#include "platform/app/Message.h"

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // PrintToStream writes to standard output; libFuzzer reports on standard error.
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BMessage message('prev');
    message.AddInt32("left over", 1);
    status_t status = message.Unflatten(reinterpret_cast<const char*>(data), size);
    if (status != B_OK) {
        FUZZ_CHECK(message.IsEmpty() && message.what == 0, "a refused message is left empty");
        return 0;
    }

    // Every value the reader accepted can be found again.
    const char* name = nullptr;
    type_code type = 0;
    int32 count = 0;
    for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type, &count) == B_OK; i++) {
        FUZZ_CHECK(count > 0, "a field holds at least one value");
        for (int32 index = 0; index < count; index++) {
            const void* bytes = nullptr;
            ssize_t length = 0;
            if (type == B_MESSAGE_TYPE) {
                BMessage nested;
                FUZZ_CHECK(message.FindMessage(name, index, &nested) == B_OK, "nested message");
            } else {
                FUZZ_CHECK(message.FindData(name, type, index, &bytes, &length) == B_OK,
                           "value found by its index");
            }
        }
    }
    message.PrintToStream();

    std::string once = fuzzing::flattened(message);
    FUZZ_CHECK(!once.empty(), "an accepted message flattens");
    BMessage again;
    FUZZ_CHECK(again.Unflatten(once.data(), once.size()) == B_OK,
               "what the writer writes, the reader reads");
    FUZZ_CHECK(fuzzing::flattened(again) == once, "a message read back flattens the same");
    return 0;
}
