#include "platform/storage/FileReplacement.h"

#include "platform/app/Message.h"

#include "platform/storage/Node.h"
#include "platform/storage/StorageDefs.h"
#include "platform/storage/StorageSupport.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Links followed before giving up, as the kernel does.
const int kMaxLinks = 40;
// The hexadecimal digits that set one temporary file's name apart from another's.
const size_t kSuffixDigits = 6;

std::string folderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a path names, through any symbolic links, even one whose file is missing (the
// file is then made where the link points). B_LINK_LIMIT for a loop of links.
status_t fileNamedBy(const char* path, std::string* file)
{
    std::string current = path;
    for (int i = 0; i < kMaxLinks; i++) {
        struct stat info;
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            *file = current;
            return B_OK;
        }
        char target[PATH_MAX];
        ssize_t length = readlink(current.c_str(), target, sizeof(target) - 1);
        if (length < 0)
            return storage::statusFromErrno(errno);
        target[length] = '\0';
        current = target[0] == '/' ? std::string(target) : folderOf(current) + "/" + target;
    }
    return B_LINK_LIMIT;
}

status_t writeWhole(int descriptor, const void* bytes, size_t size)
{
    const char* next = static_cast<const char*>(bytes);
    while (size > 0) {
        ssize_t written = storage::retryInterrupted([&] { return write(descriptor, next, size); });
        if (written < 0)
            return storage::statusFromErrno(errno);
        next += written;
        size -= static_cast<size_t>(written);
    }
    return B_OK;
}

// Makes a fresh file beside target, hidden from folder listings, readable and writable as
// the umask allows (mkstemp would make it private to the owner). The descriptor, or -1
// with errno set.
int makeTemporary(const std::string& target, std::string* temporary)
{
    size_t slash = target.rfind('/');
    std::string leaf = slash == std::string::npos ? target : target.substr(slash + 1);
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100; attempt++) {
        *temporary = folderOf(target) + "/" + temporary_file_name(leaf, random());
        int descriptor = open(temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    errno = EEXIST;
    return -1;
}

status_t runStep(const replacement_step& step, const std::string& temporary)
{
    if (!step)
        return B_OK;
    BNode node(temporary.c_str());
    status_t status = node.InitCheck();
    return status == B_OK ? step(node) : status;
}

bool isLowerHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// The names in the folder that may be temporary files of the place.
std::vector<std::string> temporaryNamesIn(DIR* listing, const std::string& leaf)
{
    std::vector<std::string> names;
    while (const dirent* entry = readdir(listing)) {
        if (is_temporary_file_name(entry->d_name, leaf))
            names.emplace_back(entry->d_name);
    }
    return names;
}

// The folder's entry of the new file reaches the disk too, not only its bytes.
void syncFolder(const std::string& file)
{
    int folder = open(folderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    fsync(folder);
    close(folder);
}

} // namespace

status_t replace_file(const char* path, const void* bytes, size_t size)
{
    return replace_file(path, bytes, size, replacement_step());
}

status_t replace_file(const char* path, const void* bytes, size_t size,
                      const replacement_step& beforeRename)
{
    if (path == nullptr || path[0] == '\0' || (bytes == nullptr && size > 0))
        return B_BAD_VALUE;
    std::string target;
    status_t status = fileNamedBy(path, &target);
    if (status != B_OK)
        return status;
    bool existed = false;
    struct stat existing;
    if (stat(target.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            return B_IS_A_DIRECTORY;
        if (!S_ISREG(existing.st_mode))
            return B_NOT_ALLOWED;
        // A file the player may not write, or made read-only (which the superuser could
        // still write), is never replaced behind their back.
        if (access(target.c_str(), W_OK) != 0 ||
            (existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return B_NOT_ALLOWED;
        existed = true;
    } else if (errno != ENOENT) {
        return storage::statusFromErrno(errno);
    }
    std::string temporary;
    int descriptor = makeTemporary(target, &temporary);
    if (descriptor < 0)
        return storage::statusFromErrno(errno);
    status = writeWhole(descriptor, bytes, size);
    if (status == B_OK)
        status = runStep(beforeRename, temporary);
    if (status == B_OK && existed && fchmod(descriptor, existing.st_mode & 07777) != 0)
        status = storage::statusFromErrno(errno);
    if (status == B_OK && fsync(descriptor) != 0)
        status = storage::statusFromErrno(errno);
    if (close(descriptor) != 0 && status == B_OK)
        status = storage::statusFromErrno(errno);
    if (status == B_OK && rename(temporary.c_str(), target.c_str()) != 0)
        status = storage::statusFromErrno(errno);
    if (status != B_OK) {
        unlink(temporary.c_str());
        return status;
    }
    syncFolder(target);
    return B_OK;
}

status_t replace_file(const char* path, const BMessage& message)
{
    ssize_t size = message.FlattenedSize();
    if (size <= 0)
        return B_ERROR;
    std::vector<char> bytes(static_cast<size_t>(size));
    if (message.Flatten(bytes.data(), size) != B_OK)
        return B_ERROR;
    return replace_file(path, bytes.data(), bytes.size());
}

std::string temporary_file_name(const std::string& leaf, uint32 suffix)
{
    char digits[kSuffixDigits + 1];
    std::snprintf(digits, sizeof(digits), "%06x", static_cast<unsigned>(suffix & 0xffffff));
    return "." + leaf + "." + digits;
}

bool is_temporary_file_name(const std::string& name, const std::string& leaf)
{
    // A dot, a leaf of at least one character, a dot, the digits.
    const size_t tail = 1 + kSuffixDigits;
    if (name.size() < 2 + tail || name[0] != '.' || name[name.size() - tail] != '.')
        return false;
    for (size_t i = name.size() - kSuffixDigits; i < name.size(); i++) {
        if (!isLowerHexDigit(name[i]))
            return false;
    }
    return leaf.empty() || name.compare(1, name.size() - 1 - tail, leaf) == 0;
}

int remove_stale_temporary_files(const std::vector<replacement_place>& places, time_t before)
{
    int removed = 0;
    for (const replacement_place& place : places) {
        DIR* listing = opendir(place.folder.c_str());
        if (listing == nullptr)
            continue;
        // Named first, removed after: a listing that changes while it is read may skip names.
        for (const std::string& name : temporaryNamesIn(listing, place.leaf)) {
            struct stat info;
            if (fstatat(dirfd(listing), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISREG(info.st_mode) && info.st_mtime < before &&
                unlinkat(dirfd(listing), name.c_str(), 0) == 0)
                removed++;
        }
        closedir(listing);
    }
    return removed;
}
