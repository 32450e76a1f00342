#pragma once

// The program's resources: typed, named blocks of bytes that belong to its executable file.
// They are built with the program and linked into it, so the only file that has resources
// is the running program's own executable; resources are read-only.

#include "platform/support/SupportDefs.h"

#include <cstddef>

class BFile;

// One resource as linked into the executable.
struct linked_resource
{
    type_code type;
    int32 id;
    const char* name;
    const uint8* data;
    size_t size;
};

// Adds a table of resources to the running program's own; the table must outlive the
// program. Called by the generated resource source at start-up.
void register_linked_resources(const linked_resource* table, size_t count);

struct LinkedResourceRegistration
{
    LinkedResourceRegistration(const linked_resource* table, size_t count)
    {
        register_linked_resources(table, count);
    }
};

class BResources
{
public:
    BResources() = default;
    explicit BResources(BFile* file);

    // B_OK when file is open and is the running program's executable; B_BAD_VALUE for a
    // file that is not open, B_ERROR for any other file, which has no resources here.
    status_t SetTo(BFile* file);
    status_t InitCheck() const { return mStatus; }

    // The resource's bytes, valid as long as the program runs, with their count in *size;
    // null when there is no resource of that type and name (or id).
    const void* LoadResource(type_code type, const char* name, size_t* size) const;
    const void* LoadResource(type_code type, int32 id, size_t* size) const;
    bool HasResource(type_code type, const char* name) const;
    bool HasResource(type_code type, int32 id) const;
    // The id and size of the resource of that type and name; false when there is none.
    bool GetResourceInfo(type_code type, const char* name, int32* id, size_t* size) const;
    int32 CountResources() const;

private:
    const linked_resource* find(type_code type, const char* name) const;
    const linked_resource* find(type_code type, int32 id) const;

    status_t mStatus = B_NO_INIT;
};
