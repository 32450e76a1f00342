/*
 * Keeps one list of the resources linked into the program and looks them up by type and name or by
 * type and id. Tables are added through register_linked_resources, and a BResources object sees
 * them once SetTo has found that its file is the running executable. The object remembers just
 * that verdict, not the file, so all objects share the same list. A mutex guards the list during
 * registration, searches and counting.
 */
#include "platform/storage/Resources.h"

#include "platform/storage/File.h"

#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace {

struct ResourceStore
{
    // Guards entries, which point at the rows of the registered tables rather than holding copies.
    std::mutex lock;
    std::vector<const linked_resource*> entries;
};

// Built on first use, since registrations run from other files' static initialisers.
ResourceStore& store()
{
    static ResourceStore sStore;
    return sStore;
}

// Compares device and inode instead of path text, so a symbolic or hard link to the same file
// matches too. If either file cannot be examined, the answer is false.
bool sameFile(const char* a, const char* b)
{
    struct stat first, second;
    return stat(a, &first) == 0 && stat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

} // namespace

void register_linked_resources(const linked_resource* table, size_t count)
{
    ResourceStore& resources = store();
    std::lock_guard<std::mutex> guard(resources.lock);
    for (size_t i = 0; i < count; i++)
        resources.entries.push_back(&table[i]);
}

BResources::BResources(BFile* file)
{
    SetTo(file);
}

status_t BResources::SetTo(BFile* file)
{
    if (file == nullptr || file->InitCheck() != B_OK)
        mStatus = B_BAD_VALUE;
    else if (!sameFile(file->pathName().c_str(), "/proc/self/exe"))
        mStatus = B_ERROR;
    else
        mStatus = B_OK;
    return mStatus;
}

// Searches in registration order, so the first of two entries with the same type and name wins. An
// entry without a name can be found by id only. The answer stays valid after the lock is released,
// because it points into a table and not into the vector, whose storage may move.
const linked_resource* BResources::find(type_code type, const char* name) const
{
    if (mStatus != B_OK || name == nullptr)
        return nullptr;
    ResourceStore& resources = store();
    std::lock_guard<std::mutex> guard(resources.lock);
    for (const linked_resource* entry : resources.entries) {
        if (entry->type == type && entry->name != nullptr && std::strcmp(entry->name, name) == 0)
            return entry;
    }
    return nullptr;
}

const linked_resource* BResources::find(type_code type, int32 id) const
{
    if (mStatus != B_OK)
        return nullptr;
    ResourceStore& resources = store();
    std::lock_guard<std::mutex> guard(resources.lock);
    for (const linked_resource* entry : resources.entries) {
        if (entry->type == type && entry->id == id)
            return entry;
    }
    return nullptr;
}

// When nothing is found, *size is left unchanged, so callers must test the returned pointer first.
const void* BResources::LoadResource(type_code type, const char* name, size_t* size) const
{
    const linked_resource* entry = find(type, name);
    if (entry == nullptr)
        return nullptr;
    if (size != nullptr)
        *size = entry->size;
    return entry->data;
}

const void* BResources::LoadResource(type_code type, int32 id, size_t* size) const
{
    const linked_resource* entry = find(type, id);
    if (entry == nullptr)
        return nullptr;
    if (size != nullptr)
        *size = entry->size;
    return entry->data;
}

bool BResources::HasResource(type_code type, const char* name) const
{
    return find(type, name) != nullptr;
}

bool BResources::HasResource(type_code type, int32 id) const
{
    return find(type, id) != nullptr;
}

bool BResources::GetResourceInfo(type_code type, const char* name, int32* id, size_t* size) const
{
    const linked_resource* entry = find(type, name);
    if (entry == nullptr)
        return false;
    if (id != nullptr)
        *id = entry->id;
    if (size != nullptr)
        *size = entry->size;
    return true;
}

// Counts the entries of all types together, duplicates included.
int32 BResources::CountResources() const
{
    if (mStatus != B_OK)
        return 0;
    ResourceStore& resources = store();
    std::lock_guard<std::mutex> guard(resources.lock);
    return static_cast<int32>(resources.entries.size());
}
