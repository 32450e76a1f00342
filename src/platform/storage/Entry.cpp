/*
 * Keeps one cleaned path together with a status, and answers questions about whatever the file
 * system holds there at the moment of the call. The SetTo forms that take a reference or a
 * directory build a full path and hand it to the path form, where entryPath cleans it and checks
 * that the holding directory exists. mPath is filled only while mStatus is B_OK, so the methods
 * test the status before they use the path. No descriptor is held: the tests, Remove and Rename go
 * to the disk by name, so an entry may appear or vanish between two calls.
 */
#include "platform/storage/Entry.h"

#include "platform/storage/Directory.h"
#include "platform/storage/Path.h"
#include "platform/storage/StorageDefs.h"
#include "platform/storage/StorageSupport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Uses stat, so a link to a directory passes here, unlike in BEntry::IsDirectory.
bool isDirectory(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The clean absolute path of an entry whose directory exists, or an error.
status_t entryPath(const std::string& text, bool traverse, std::string* out)
{
    if (text.empty())
        return B_BAD_VALUE;
    std::string path = storage::cleanPath(text);
    if (path.empty())
        return B_ERROR;
    // An empty result keeps the cleaned path, so a link that does not resolve stands for itself
    // instead of failing the call.
    if (traverse) {
        std::string resolved = storage::resolvedPath(path);
        if (!resolved.empty())
            path = resolved;
    }
    std::string directory, leaf;
    // splitPath gives false for the root, which has no directory to check. For "/a/b" only "/a"
    // must exist; "b" may be missing.
    if (storage::splitPath(path, &directory, &leaf) && !isDirectory(directory))
        return B_ENTRY_NOT_FOUND;
    *out = path;
    return B_OK;
}

} // namespace

// The constructors drop the result of SetTo; a failure shows in InitCheck.
BEntry::BEntry(const char* path, bool traverse)
{
    SetTo(path, traverse);
}

BEntry::BEntry(const entry_ref* ref, bool traverse)
{
    SetTo(ref, traverse);
}

BEntry::BEntry(const BDirectory* directory, const char* path, bool traverse)
{
    SetTo(directory, path, traverse);
}

status_t BEntry::SetTo(const char* path, bool traverse)
{
    // The old path is cleared before the new one is read, so path must not point into this entry's
    // own pathName().
    Unset();
    mStatus = path == nullptr ? B_BAD_VALUE : entryPath(path, traverse, &mPath);
    if (mStatus != B_OK)
        mPath.clear();
    return mStatus;
}

status_t BEntry::SetTo(const entry_ref* ref, bool traverse)
{
    if (ref == nullptr || ref->directory.empty() || ref->name.empty()) {
        Unset();
        mStatus = B_BAD_VALUE;
        return mStatus;
    }
    return SetTo(storage::joinPath(ref->directory, ref->name).c_str(), traverse);
}

status_t BEntry::SetTo(const BDirectory* directory, const char* path, bool traverse)
{
    if (directory == nullptr || directory->InitCheck() != B_OK || path == nullptr) {
        Unset();
        mStatus = B_BAD_VALUE;
        return mStatus;
    }
    return SetTo(directory->resolve(path).c_str(), traverse);
}

void BEntry::Unset()
{
    mPath.clear();
    mStatus = B_NO_INIT;
}

bool BEntry::Exists() const
{
    // lstat looks at the entry itself, so a link whose target is gone still exists.
    struct stat info;
    return mStatus == B_OK && lstat(mPath.c_str(), &info) == 0;
}

// A link to a regular file gives false here and true from IsSymLink, because lstat does not follow
// it.
bool BEntry::IsFile() const
{
    struct stat info;
    return mStatus == B_OK && lstat(mPath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool BEntry::IsDirectory() const
{
    struct stat info;
    return mStatus == B_OK && lstat(mPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool BEntry::IsSymLink() const
{
    struct stat info;
    return mStatus == B_OK && lstat(mPath.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

status_t BEntry::GetRef(entry_ref* ref) const
{
    if (ref == nullptr)
        return B_BAD_VALUE;
    if (mStatus != B_OK)
        return B_NO_INIT;
    std::string directory, leaf;
    if (!storage::splitPath(mPath, &directory, &leaf)) {
        // The root has no directory of its own; it is named as "." in itself.
        directory = "/";
        // SetTo refuses a reference with an empty name, so the root needs a leaf for its reference
        // to be usable.
        leaf = ".";
    }
    ref->directory = directory;
    ref->name = leaf;
    return B_OK;
}

status_t BEntry::GetPath(BPath* path) const
{
    if (path == nullptr)
        return B_BAD_VALUE;
    if (mStatus != B_OK)
        return B_NO_INIT;
    return path->SetTo(mPath.c_str());
}

status_t BEntry::GetName(char* buffer) const
{
    if (buffer == nullptr)
        return B_BAD_VALUE;
    if (mStatus != B_OK)
        return B_NO_INIT;
    std::string directory, leaf;
    if (!storage::splitPath(mPath, &directory, &leaf))
        leaf = "/";
    // The closing zero needs room too, so the longest name that fits has B_FILE_NAME_LENGTH - 1
    // bytes.
    if (leaf.size() >= B_FILE_NAME_LENGTH)
        return B_NAME_TOO_LONG;
    std::memcpy(buffer, leaf.c_str(), leaf.size() + 1);
    return B_OK;
}

status_t BEntry::GetParent(BEntry* parent) const
{
    if (parent == nullptr)
        return B_BAD_VALUE;
    if (mStatus != B_OK)
        return B_NO_INIT;
    std::string directory, leaf;
    if (!storage::splitPath(mPath, &directory, &leaf))
        return B_ENTRY_NOT_FOUND;
    return parent->SetTo(directory.c_str());
}

status_t BEntry::GetParent(BDirectory* parent) const
{
    if (parent == nullptr)
        return B_BAD_VALUE;
    BEntry directory;
    status_t status = GetParent(&directory);
    if (status != B_OK)
        return status;
    return parent->SetTo(&directory);
}

// A link is removed itself, not what it points at. The path and the status stay as they were, so
// the entry can still be used afterwards, though Exists gives false.
status_t BEntry::Remove()
{
    if (mStatus != B_OK)
        return B_NO_INIT;
    if (std::remove(mPath.c_str()) != 0)
        return storage::statusFromErrno(errno);
    return B_OK;
}

status_t BEntry::Rename(const char* path, bool clobber)
{
    if (mStatus != B_OK)
        return B_NO_INIT;
    if (path == nullptr || path[0] == '\0')
        return B_BAD_VALUE;
    std::string directory, leaf;
    if (!storage::splitPath(mPath, &directory, &leaf))
        return B_NOT_ALLOWED;
    // A bare name stays in the same directory: "/a/b" renamed to "c" becomes "/a/c".
    std::string target =
        storage::cleanPath(path[0] == '/' ? std::string(path) : storage::joinPath(directory, path));
    if (target.empty())
        return B_BAD_VALUE;
    // Without this, renaming an existing entry to its own place would give B_FILE_EXISTS when
    // clobber is false.
    if (target == mPath)
        return B_OK;
    struct stat existing;
    if (!clobber && lstat(target.c_str(), &existing) == 0)
        return B_FILE_EXISTS;
    if (std::rename(mPath.c_str(), target.c_str()) != 0)
        return storage::statusFromErrno(errno);
    // Changed only once the move has succeeded; after an error the entry still stands for its old
    // place.
    mPath = target;
    return B_OK;
}

// Links are not followed, so the reference to a link names the link. ref is written only on
// success.
status_t get_ref_for_path(const char* path, entry_ref* ref)
{
    if (path == nullptr || ref == nullptr)
        return B_BAD_VALUE;
    BEntry entry(path);
    if (entry.InitCheck() != B_OK)
        return entry.InitCheck();
    return entry.GetRef(ref);
}
