#pragma once

#include "platform/support/SupportDefs.h"

#include <string>

// Names a file by the absolute path of its directory and its leaf name. It travels inside
// messages within one process (file panels, opened documents); the entry need not exist.
struct entry_ref
{
    entry_ref() = default;
    entry_ref(const char* directoryPath, const char* leafName);

    // The full path, or "" for an empty reference.
    std::string path() const;
    bool IsEmpty() const { return name.empty(); }
    bool operator==(const entry_ref& other) const;
    bool operator!=(const entry_ref& other) const { return !(*this == other); }

    std::string directory;
    std::string name;
};
