// A key map archive, as a game window's archive or the settings carry one: unflattened, the
// map rebuilt through its registered class, then edited, described and polled. The bytes
// after the message are the script of edits.

#include "FuzzCheck.h"
#include "FuzzMessages.h"
#include "KeyMapChecks.h"
#include "controls/keyMapper.h"
#include "platform/app/Archivable.h"
#include "platform/app/Message.h"

#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BMessage archive;
    if (archive.Unflatten(reinterpret_cast<const char*>(data), size) != B_OK)
        return 0;
    std::unique_ptr<BArchivable> object(instantiate_object(&archive));
    keyMapper* keys = dynamic_cast<keyMapper*>(object.get());
    if (keys == nullptr)
        return 0;

    bool whole = keys->InitCheck();
    if (whole)
        fuzzing::archivedReadsBackTheSame(*keys);
    fuzzing::describeEveryKey(*keys);
    fuzzing::pollBlankAndFull(*keys);
    keys->getFirstKey();

    size_t declared = fuzzing::declaredSize(data, size);
    fuzzing::editAsThePlayerWould(*keys, data + declared, size - declared);
    fuzzing::pollBlankAndFull(*keys);
    if (whole)
        fuzzing::archivedReadsBackTheSame(*keys);

    keyMapper copy(*keys);
    FUZZ_CHECK(fuzzing::sameTables(*keys, copy), "a copy has the same tables");
    return 0;
}
