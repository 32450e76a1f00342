/*
 * Opens a directory as a node and works on its contents by path, joining relative names to
 * pathName(). Listing uses a separate DIR stream, mListing, which GetNextEntry opens on first use
 * and Unset closes. Each SetTo goes through Unset, so a listing never carries over from one
 * directory to the next. The free function create_directory stands apart and needs no open
 * directory.
 */
#include "platform/storage/Directory.h"

#include "platform/storage/Entry.h"
#include "platform/storage/File.h"
#include "platform/storage/StorageSupport.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

BDirectory::BDirectory(const char* path)
{
    SetTo(path);
}

BDirectory::BDirectory(const entry_ref* ref)
{
    SetTo(ref);
}

BDirectory::BDirectory(const BEntry* entry)
{
    SetTo(entry);
}

BDirectory::~BDirectory()
{
    BDirectory::Unset();
}

status_t BDirectory::SetTo(const char* path)
{
    Unset();
    if (path == nullptr || path[0] == '\0') {
        setStatus(B_BAD_VALUE);
        return B_BAD_VALUE;
    }
    return openNode(storage::cleanPath(path), O_RDONLY | O_DIRECTORY);
}

status_t BDirectory::SetTo(const entry_ref* ref)
{
    if (ref == nullptr || ref->directory.empty() || ref->name.empty()) {
        // A bad argument also lets go of the directory held so far, so the object does not go on
        // answering for the old one.
        Unset();
        setStatus(B_BAD_VALUE);
        return B_BAD_VALUE;
    }
    return SetTo(storage::joinPath(ref->directory, ref->name).c_str());
}

status_t BDirectory::SetTo(const BEntry* entry)
{
    if (entry == nullptr || entry->InitCheck() != B_OK) {
        Unset();
        setStatus(B_BAD_VALUE);
        return B_BAD_VALUE;
    }
    return SetTo(entry->pathName().c_str());
}

void BDirectory::Unset()
{
    if (mListing != nullptr)
        closedir(mListing);
    // Null here prevents a second closedir and makes the next GetNextEntry open a new stream.
    mListing = nullptr;
    BNode::Unset();
}

// No path means the directory itself, and an absolute path ignores the directory altogether. In
// /home/data, "a" gives /home/data/a while "/a" stays /a.
std::string BDirectory::resolve(const char* path) const
{
    if (path == nullptr || path[0] == '\0')
        return pathName();
    if (path[0] == '/')
        return storage::cleanPath(path);
    return storage::cleanPath(storage::joinPath(pathName(), path));
}

status_t BDirectory::GetEntry(BEntry* entry) const
{
    if (entry == nullptr)
        return B_BAD_VALUE;
    if (InitCheck() != B_OK)
        return B_NO_INIT;
    return entry->SetTo(pathName().c_str());
}

bool BDirectory::Contains(const char* path) const
{
    if (InitCheck() != B_OK || path == nullptr || path[0] == '\0')
        return false;
    struct stat info;
    // lstat looks at the entry itself, so a symbolic link counts even when its target is missing.
    return lstat(resolve(path).c_str(), &info) == 0;
}

status_t BDirectory::GetNextEntry(BEntry* entry, bool traverse)
{
    if (entry == nullptr)
        return B_BAD_VALUE;
    if (InitCheck() != B_OK)
        return B_NO_INIT;
    // The stream stays open between calls, and its position is what makes each call answer the
    // next entry.
    if (mListing == nullptr) {
        mListing = opendir(pathName().c_str());
        if (mListing == nullptr)
            return storage::statusFromErrno(errno);
    }
    while (struct dirent* item = readdir(mListing)) {
        if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0)
            continue;
        // The stream has already moved on here, so if SetTo fails, the next call continues with
        // the following entry.
        return entry->SetTo(storage::joinPath(pathName(), item->d_name).c_str(), traverse);
    }
    return B_ENTRY_NOT_FOUND;
}

status_t BDirectory::Rewind()
{
    if (InitCheck() != B_OK)
        return B_NO_INIT;
    // Without a stream there is nothing to rewind, as the next GetNextEntry starts at the
    // beginning anyway.
    if (mListing != nullptr)
        rewinddir(mListing);
    return B_OK;
}

int32 BDirectory::CountEntries() const
{
    if (InitCheck() != B_OK)
        return B_NO_INIT;
    // A stream of its own lets the count run without moving the position of a listing in progress.
    DIR* listing = opendir(pathName().c_str());
    if (listing == nullptr)
        return storage::statusFromErrno(errno);
    int32 count = 0;
    while (struct dirent* item = readdir(listing)) {
        if (std::strcmp(item->d_name, ".") != 0 && std::strcmp(item->d_name, "..") != 0)
            ++count;
    }
    closedir(listing);
    return count;
}

status_t BDirectory::CreateFile(const char* path, BFile* file, bool failIfExists)
{
    if (InitCheck() != B_OK)
        return B_NO_INIT;
    if (path == nullptr || path[0] == '\0')
        return B_BAD_VALUE;
    uint32 mode = B_READ_WRITE | B_CREATE_FILE | (failIfExists ? B_FAIL_IF_EXISTS : B_ERASE_FILE);
    BFile local;
    // A caller that wants no file object still gets the file created, through a local one that
    // ends with this call.
    BFile* target = file != nullptr ? file : &local;
    return target->SetTo(resolve(path).c_str(), mode);
}

status_t BDirectory::CreateDirectory(const char* path, BDirectory* directory)
{
    if (InitCheck() != B_OK)
        return B_NO_INIT;
    if (path == nullptr || path[0] == '\0')
        return B_BAD_VALUE;
    std::string target = resolve(path);
    // This makes one level only: the parent must exist, and a name already taken is an error. The
    // process's umask may narrow 0755.
    if (mkdir(target.c_str(), 0755) != 0)
        return storage::statusFromErrno(errno);
    if (directory != nullptr)
        return directory->SetTo(target.c_str());
    return B_OK;
}

status_t create_directory(const char* path, mode_t mode)
{
    if (path == nullptr || path[0] == '\0')
        return B_BAD_VALUE;
    std::string clean = storage::cleanPath(path);
    if (clean.empty())
        return B_ERROR;
    // Make each level in turn, from the top down.
    size_t position = 1;
    // The search starts at 1 to pass over the leading slash. For "/a/b" the first round finds the
    // slash at 2 and makes "/a"; the second finds none, so substr takes the whole path, makes
    // "/a/b" and ends the loop.
    while (true) {
        size_t slash = clean.find('/', position);
        std::string level = clean.substr(0, slash);
        // Levels that are already there are expected, so EEXIST does not stop the descent.
        if (mkdir(level.c_str(), mode) != 0 && errno != EEXIST)
            return storage::statusFromErrno(errno);
        if (slash == std::string::npos)
            break;
        position = slash + 1;
    }
    // EEXIST is also what mkdir reports when a plain file has the name, so the final path is
    // checked to be a directory. stat accepts a link to one.
    struct stat info;
    if (stat(clean.c_str(), &info) != 0)
        return storage::statusFromErrno(errno);
    return S_ISDIR(info.st_mode) ? B_OK : B_NOT_A_DIRECTORY;
}
