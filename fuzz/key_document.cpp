// A key configuration document as the application opens one: one message read from the
// file's stream, the map taken only when it is whole, and that map saved as a document
// again reads back the same.

#include "FuzzCheck.h"
#include "FuzzMessages.h"
#include "KeyMapChecks.h"
#include "app/Documents.h"
#include "controls/keyMapper.h"
#include "platform/app/Message.h"
#include "platform/support/DataIO.h"
#include "protocol/MessageCodes.h"

#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BMemoryIO file(static_cast<const void*>(data), size);
    BMessage document;
    if (readDocument(&file, &document) != documentRefusal::kNone)
        return 0;
    std::unique_ptr<keyMapper> keys(keyMapperFromDocument(document));
    if (keys == nullptr)
        return 0;
    FUZZ_CHECK(keys->InitCheck(), "a map taken from a document is whole");

    // Saved as the application saves the live map, then opened again.
    BMessage saved(kMsgKeyConfigDocument);
    FUZZ_CHECK(keys->Archive(&saved, true) == B_OK, "a whole map archives");
    std::string bytes = fuzzing::flattened(saved);
    BMemoryIO savedFile(static_cast<const void*>(bytes.data()), bytes.size());
    BMessage reopened;
    FUZZ_CHECK(readDocument(&savedFile, &reopened) == documentRefusal::kNone,
               "a saved document reads");
    std::unique_ptr<keyMapper> again(keyMapperFromDocument(reopened));
    FUZZ_CHECK(again != nullptr, "a saved map opens again");
    FUZZ_CHECK(fuzzing::sameTables(*keys, *again), "a saved map opens with the same tables");

    fuzzing::describeEveryKey(*keys);
    fuzzing::pollBlankAndFull(*keys);
    return 0;
}
