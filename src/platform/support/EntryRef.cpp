/*
 * Builds a path from a directory and a leaf only when asked, and compares references by their
 * stored text, so two spellings of one file differ.
 */
#include "platform/support/EntryRef.h"

entry_ref::entry_ref(const char* directoryPath, const char* leafName)
    : directory(directoryPath != nullptr ? directoryPath : ""),
      name(leafName != nullptr ? leafName : "")
{
}

std::string entry_ref::path() const
{
    if (name.empty())
        return "";
    if (directory.empty())
        return name;
    if (directory.back() == '/')
        return directory + name;
    return directory + "/" + name;
}

bool entry_ref::operator==(const entry_ref& other) const
{
    return directory == other.directory && name == other.name;
}
