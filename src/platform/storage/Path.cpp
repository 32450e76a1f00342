/*
 * Builds and compares absolute paths as text. The other SetTo forms check their argument and pass
 * its path to the first one, which joins the leaf, cleans the result and, if asked, resolves
 * links. A path is stored together with B_OK, and failures in SetTo leave it empty with the error
 * as status, so the accessors need to test only mStatus.
 */
#include "platform/storage/Path.h"

#include "platform/storage/Directory.h"
#include "platform/storage/Entry.h"
#include "platform/storage/StorageSupport.h"

BPath::BPath(const char* path, const char* leaf, bool normalize)
{
    SetTo(path, leaf, normalize);
}

BPath::BPath(const BDirectory* directory, const char* leaf, bool normalize)
{
    SetTo(directory, leaf, normalize);
}

BPath::BPath(const entry_ref* ref)
{
    SetTo(ref);
}

BPath::BPath(const BEntry* entry)
{
    SetTo(entry);
}

status_t BPath::SetTo(const char* path, const char* leaf, bool normalize)
{
    Unset();
    if (path == nullptr || path[0] == '\0' || (leaf != nullptr && leaf[0] == '/')) {
        mStatus = B_BAD_VALUE;
        return mStatus;
    }
    std::string text = path;
    if (leaf != nullptr && leaf[0] != '\0')
        text += "/" + std::string(leaf);
    // "/a//b/" with leaf "./c" becomes "/a//b//./c" and is cleaned to "/a/b/c". A ".." stays in
    // the text unless normalize resolves it. An empty result means that the working directory is
    // unknown.
    std::string clean = storage::cleanPath(text);
    if (clean.empty()) {
        mStatus = B_ERROR;
        return mStatus;
    }
    if (normalize) {
        clean = storage::resolvedPath(clean);
        if (clean.empty()) {
            mStatus = B_ENTRY_NOT_FOUND;
            return mStatus;
        }
    }
    mPath = clean;
    mStatus = B_OK;
    return mStatus;
}

status_t BPath::SetTo(const BDirectory* directory, const char* leaf, bool normalize)
{
    if (directory == nullptr || directory->InitCheck() != B_OK) {
        Unset();
        mStatus = B_BAD_VALUE;
        return mStatus;
    }
    return SetTo(directory->pathName().c_str(), leaf, normalize);
}

status_t BPath::SetTo(const entry_ref* ref)
{
    if (ref == nullptr || ref->directory.empty() || ref->name.empty()) {
        Unset();
        mStatus = B_BAD_VALUE;
        return mStatus;
    }
    return SetTo(ref->directory.c_str(), ref->name.c_str());
}

status_t BPath::SetTo(const BEntry* entry)
{
    if (entry == nullptr || entry->InitCheck() != B_OK) {
        Unset();
        mStatus = B_BAD_VALUE;
        return mStatus;
    }
    return SetTo(entry->pathName().c_str());
}

void BPath::Unset()
{
    mPath.clear();
    mStatus = B_NO_INIT;
}

status_t BPath::Append(const char* path, bool normalize)
{
    if (mStatus != B_OK)
        return B_BAD_VALUE;
    if (path == nullptr || path[0] == '/')
        return B_BAD_VALUE;
    if (path[0] == '\0')
        return B_OK;
    // Working on a separate object keeps this path as it was when the join or the resolving fails.
    BPath joined;
    status_t status = joined.SetTo(storage::joinPath(mPath, path).c_str(), nullptr, normalize);
    if (status == B_OK)
        *this = joined;
    return status;
}

// The result is split into local strings before parent is written, so parent may be this same
// object.
status_t BPath::GetParent(BPath* parent) const
{
    if (parent == nullptr)
        return B_BAD_VALUE;
    if (mStatus != B_OK) {
        parent->Unset();
        return B_NO_INIT;
    }
    std::string directory, leaf;
    if (!storage::splitPath(mPath, &directory, &leaf)) {
        parent->Unset();
        parent->mStatus = B_ENTRY_NOT_FOUND;
        return B_ENTRY_NOT_FOUND;
    }
    parent->mPath = directory;
    parent->mStatus = B_OK;
    return B_OK;
}

const char* BPath::Path() const
{
    return mStatus == B_OK ? mPath.c_str() : nullptr;
}

const char* BPath::Leaf() const
{
    if (mStatus != B_OK)
        return nullptr;
    // A set path contains at least one slash, so rfind finds one. For "/a/b" it gives 2 and the
    // leaf starts at 3; for "/" the pointer lands on the terminator, which reads as "".
    return mPath.c_str() + mPath.rfind('/') + 1;
}

bool BPath::operator==(const BPath& other) const
{
    // Two unset paths are equal whatever errors they hold, and a set path never equals an unset
    // one.
    if (mStatus != B_OK || other.mStatus != B_OK)
        return mStatus != B_OK && other.mStatus != B_OK;
    return mPath == other.mPath;
}

bool BPath::operator==(const char* path) const
{
    if (mStatus != B_OK || path == nullptr)
        return mStatus != B_OK && path == nullptr;
    // The given text is not cleaned first, so a path holding "/a" differs from "/a/".
    return mPath == path;
}
