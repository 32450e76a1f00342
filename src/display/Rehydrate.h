#pragma once

// Builds a window from a window archive stored among the program's resources.

#include "platform/app/Message.h"
#include "platform/storage/File.h"
#include "platform/storage/Resources.h"

#include <sys/types.h>

// Makes sure every view class that stored windows hold can be rebuilt from its archive,
// whether or not the program refers to it elsewhere. Safe to call more than once.
void registerStoredWindowClasses();

// Builds a T with T's archive constructor from the resource of type 'ARCV' named name among
// the resources of file (the program's own executable). Answers false, leaving out as it
// was, when file has no resources, there is no such resource or it is not a flattened
// message. The window is not shown. Runs on any thread.
template <class T> bool Rehydrate(BFile& file, const char* name, T*& out)
{
    BResources resources;
    if (resources.SetTo(&file) != B_OK)
        return false;
    size_t size = 0;
    const void* data = resources.LoadResource('ARCV', name, &size);
    if (data == nullptr)
        return false;
    BMessage archive;
    if (archive.Unflatten(static_cast<const char*>(data), static_cast<ssize_t>(size)) != B_OK)
        return false;
    registerStoredWindowClasses();
    out = new T(&archive);
    return out != nullptr;
}
