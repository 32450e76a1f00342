#pragma once

// An absolute path name held as text. Paths are taken as given ("without normalising"):
// no link is resolved and no entry need exist; only repeated and trailing slashes and
// "." components are dropped, so the text always reads as a plain absolute path. A
// relative path is taken relative to the current working directory.

#include "platform/support/SupportDefs.h"

#include <string>

struct entry_ref;
class BDirectory;
class BEntry;

class BPath
{
public:
    BPath() = default;
    BPath(const char* path, const char* leaf = nullptr, bool normalize = false);
    BPath(const BDirectory* directory, const char* leaf, bool normalize = false);
    explicit BPath(const entry_ref* ref);
    explicit BPath(const BEntry* entry);
    BPath(const BPath& other) = default;
    BPath& operator=(const BPath& other) = default;

    // Sets the path to path, then appends leaf (a relative name) if given. With normalize,
    // links in the existing part of the path are resolved. B_BAD_VALUE for a null or empty
    // path or an absolute leaf; the path is then unset.
    status_t SetTo(const char* path, const char* leaf = nullptr, bool normalize = false);
    status_t SetTo(const BDirectory* directory, const char* leaf, bool normalize = false);
    status_t SetTo(const entry_ref* ref);
    status_t SetTo(const BEntry* entry);
    void Unset();

    // Appends a relative path. B_BAD_VALUE when it is absolute or this path is unset.
    status_t Append(const char* path, bool normalize = false);
    // The directory that holds this path; B_ENTRY_NOT_FOUND for "/", B_NO_INIT if unset.
    status_t GetParent(BPath* parent) const;

    // B_OK when a path is set, else B_NO_INIT (or the error of the last SetTo).
    status_t InitCheck() const { return mStatus; }
    // The whole path, or null when unset.
    const char* Path() const;
    // The last component ("" for "/"), or null when unset.
    const char* Leaf() const;

    bool operator==(const BPath& other) const;
    bool operator!=(const BPath& other) const { return !(*this == other); }
    bool operator==(const char* path) const;

private:
    std::string mPath;
    status_t mStatus = B_NO_INIT;
};
