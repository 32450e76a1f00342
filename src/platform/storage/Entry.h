#pragma once

// A named place in the file system: a directory that exists and a leaf name in it. The
// entry itself need not exist (see Exists). Links are followed only when asked.

#include "platform/support/EntryRef.h"
#include "platform/support/SupportDefs.h"

#include <string>

class BDirectory;
class BPath;

class BEntry
{
public:
    BEntry() = default;
    explicit BEntry(const char* path, bool traverse = false);
    explicit BEntry(const entry_ref* ref, bool traverse = false);
    BEntry(const BDirectory* directory, const char* path, bool traverse = false);
    BEntry(const BEntry& other) = default;
    BEntry& operator=(const BEntry& other) = default;

    // B_ENTRY_NOT_FOUND when the directory that would hold the entry does not exist,
    // B_BAD_VALUE for a null or empty path. With traverse, a link is replaced by what it
    // points at.
    status_t SetTo(const char* path, bool traverse = false);
    status_t SetTo(const entry_ref* ref, bool traverse = false);
    status_t SetTo(const BDirectory* directory, const char* path, bool traverse = false);
    void Unset();
    status_t InitCheck() const { return mStatus; }

    bool Exists() const;
    bool IsFile() const;
    bool IsDirectory() const;
    bool IsSymLink() const;

    status_t GetRef(entry_ref* ref) const;
    status_t GetPath(BPath* path) const;
    // The leaf name; buffer holds at least B_FILE_NAME_LENGTH bytes.
    status_t GetName(char* buffer) const;
    status_t GetParent(BEntry* parent) const;
    status_t GetParent(BDirectory* parent) const;

    // Removes the entry from the file system (a directory only when empty).
    status_t Remove();
    // Moves the entry to path (relative to its directory, or absolute) in the same file
    // system, in one step: a reader finds either the old entry or the new one. An entry
    // already there is replaced (in the same step) only with clobber, else B_FILE_EXISTS.
    // The entry then stands for its new place.
    status_t Rename(const char* path, bool clobber = false);

    // The whole path, or "" when unset.
    const std::string& pathName() const { return mPath; }

private:
    std::string mPath;
    status_t mStatus = B_NO_INIT;
};

// A reference to the entry at path, whose directory must exist (the leaf need not). A
// relative path is taken relative to the current working directory.
status_t get_ref_for_path(const char* path, entry_ref* ref);
