/*
 * Takes the tables from the map's archive message, not from the map itself, and appends each field
 * by its reported size, zero bytes included.
 */
#include "KeyMapTables.h"

#include "controls/keyMapper.h"
#include "platform/app/Message.h"

std::string archivedTables(const keyMapper& map)
{
    BMessage archive;
    map.Archive(&archive, true);
    std::string both;
    for (const char* name : {"iCKeysUsed", "iCCommands"}) {
        const void* data = nullptr;
        ssize_t size = 0;
        archive.FindData(name, B_RAW_TYPE, &data, &size);
        both.append(static_cast<const char*>(data), static_cast<size_t>(size));
    }
    return both;
}
