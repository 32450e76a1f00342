#pragma once

// An open directory: its entries, and new files and directories made in it. Relative
// paths given to it are taken relative to it.

#include "platform/storage/Node.h"

#include <dirent.h>

class BEntry;
class BFile;

class BDirectory : public BNode
{
public:
    BDirectory() = default;
    explicit BDirectory(const char* path);
    explicit BDirectory(const entry_ref* ref);
    explicit BDirectory(const BEntry* entry);
    ~BDirectory() override;

    // B_NOT_A_DIRECTORY when the node is something else.
    status_t SetTo(const char* path);
    status_t SetTo(const entry_ref* ref);
    status_t SetTo(const BEntry* entry);
    void Unset() override;

    status_t GetEntry(BEntry* entry) const;
    // Whether path (relative to this directory, or absolute) names an existing entry.
    bool Contains(const char* path) const;

    // Entries in the order the file system gives them, without "." and "..";
    // B_ENTRY_NOT_FOUND after the last one.
    status_t GetNextEntry(BEntry* entry, bool traverse = false);
    status_t Rewind();
    int32 CountEntries() const;

    // Creates a file (read-write, erased if it exists unless failIfExists) and, when
    // file is given, leaves it open there.
    status_t CreateFile(const char* path, BFile* file, bool failIfExists = false);
    // Creates one directory (its parent must exist) and, when directory is given, opens
    // it there. B_FILE_EXISTS when the entry exists.
    status_t CreateDirectory(const char* path, BDirectory* directory);

    // The absolute form of a path relative to this directory.
    std::string resolve(const char* path) const;

private:
    DIR* mListing = nullptr;
};

// Creates the directory at path and every missing one above it, with the given mode.
status_t create_directory(const char* path, mode_t mode);
