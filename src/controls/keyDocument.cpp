/*
 * Archives a key map into a message in memory, then replaces a file with it.
 */
#include "controls/keyDocument.h"

#include "controls/keyMapper.h"
#include "platform/app/Message.h"
#include "platform/storage/FileReplacement.h"
#include "protocol/MessageCodes.h"

status_t writeKeyDocument(const keyMapper& map, const char* path)
{
    BMessage document(kMsgKeyConfigDocument);
    status_t archived = map.Archive(&document, true);
    // A failed archive may lack iCCommands, and a map loaded from it would fail InitCheck.
    if (archived != B_OK)
        return archived;
    return replace_file(path, document);
}
