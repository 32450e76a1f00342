/*
 * Turns open modes into POSIX flags and moves bytes through the descriptor that the node base
 * holds. The SetTo forms for references, entries and directories check their arguments and pass a
 * path on to the first form, the one place here where a file is opened. The methods that read,
 * write, position or size the file give B_NO_INIT unless InitCheck is B_OK. Read, Write and Seek
 * share the descriptor's position, while ReadAt and WriteAt leave it alone.
 */
#include "platform/storage/File.h"

#include "platform/storage/Directory.h"
#include "platform/storage/Entry.h"
#include "platform/storage/StorageSupport.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The access mode is settled first because the erase test below depends on it. B_READ_WRITE with
// B_CREATE_FILE and B_ERASE_FILE gives O_RDWR | O_CREAT | O_TRUNC.
int posixFlags(uint32 openMode)
{
    int flags;
    switch (openMode & B_ACCESS_MODE_MASK) {
    case B_WRITE_ONLY:
        flags = O_WRONLY;
        break;
    case B_READ_WRITE:
        flags = O_RDWR;
        break;
    default:
        flags = O_RDONLY;
        break;
    }
    if (openMode & B_CREATE_FILE) {
        flags |= O_CREAT;
        // Looked at only when creating, since O_EXCL has no defined meaning without O_CREAT.
        if (openMode & B_FAIL_IF_EXISTS)
            flags |= O_EXCL;
    }
    // Erasing needs write access: POSIX leaves O_TRUNC with O_RDONLY undefined, so a read-only
    // open drops the flag and keeps the contents.
    if ((openMode & B_ERASE_FILE) && (flags & (O_WRONLY | O_RDWR)))
        flags |= O_TRUNC;
    // O_APPEND moves to the end before each write(), whatever position Seek has set.
    if (openMode & B_OPEN_AT_END)
        flags |= O_APPEND;
    return flags;
}

} // namespace

BFile::BFile(const char* path, uint32 openMode)
{
    SetTo(path, openMode);
}

BFile::BFile(const entry_ref* ref, uint32 openMode)
{
    SetTo(ref, openMode);
}

BFile::BFile(const BEntry* entry, uint32 openMode)
{
    SetTo(entry, openMode);
}

BFile::BFile(const BDirectory* directory, const char* path, uint32 openMode)
{
    SetTo(directory, path, openMode);
}

status_t BFile::SetTo(const char* path, uint32 openMode)
{
    Unset();
    // Stays 0 until the open has fully succeeded, so a failed call leaves no mode of the previous
    // file behind.
    mOpenMode = 0;
    if (path == nullptr || path[0] == '\0') {
        setStatus(B_BAD_VALUE);
        return B_BAD_VALUE;
    }
    // 0644 matters only when the file is created, and the umask may take bits away from it.
    status_t status = openNode(storage::cleanPath(path), posixFlags(openMode), 0644);
    if (status != B_OK)
        return status;
    // A directory is never opened as a file, also not for reading.
    struct stat info;
    // POSIX lets open() succeed on a directory for reading, so the kind is checked on the open
    // descriptor. The status is set after Unset, to leave B_IS_A_DIRECTORY as the final one.
    if (fstat(descriptor(), &info) == 0 && S_ISDIR(info.st_mode)) {
        Unset();
        setStatus(B_IS_A_DIRECTORY);
        return B_IS_A_DIRECTORY;
    }
    mOpenMode = openMode;
    return B_OK;
}

status_t BFile::SetTo(const entry_ref* ref, uint32 openMode)
{
    if (ref == nullptr || ref->directory.empty() || ref->name.empty()) {
        Unset();
        setStatus(B_BAD_VALUE);
        return B_BAD_VALUE;
    }
    return SetTo(storage::joinPath(ref->directory, ref->name).c_str(), openMode);
}

status_t BFile::SetTo(const BEntry* entry, uint32 openMode)
{
    if (entry == nullptr || entry->InitCheck() != B_OK) {
        Unset();
        setStatus(B_BAD_VALUE);
        return B_BAD_VALUE;
    }
    return SetTo(entry->pathName().c_str(), openMode);
}

status_t BFile::SetTo(const BDirectory* directory, const char* path, uint32 openMode)
{
    if (directory == nullptr || directory->InitCheck() != B_OK || path == nullptr) {
        Unset();
        setStatus(B_BAD_VALUE);
        return B_BAD_VALUE;
    }
    return SetTo(directory->resolve(path).c_str(), openMode);
}

// InitCheck is needed beside the mode: a SetTo refused for a null reference or entry returns
// without resetting mOpenMode.
bool BFile::IsReadable() const
{
    uint32 access = mOpenMode & B_ACCESS_MODE_MASK;
    return InitCheck() == B_OK && (access == B_READ_ONLY || access == B_READ_WRITE);
}

bool BFile::IsWritable() const
{
    uint32 access = mOpenMode & B_ACCESS_MODE_MASK;
    return InitCheck() == B_OK && (access == B_WRITE_ONLY || access == B_READ_WRITE);
}

// Makes one successful read() at most, so the count may be smaller than size; 0 means the end of
// the file.
ssize_t BFile::Read(void* buffer, size_t size)
{
    if (InitCheck() != B_OK)
        return B_NO_INIT;
    return storage::countOrStatus(
        storage::retryInterrupted([&] { return read(descriptor(), buffer, size); }));
}

// Repeats write() until everything is out, as one call may take only a part. If 4 of 10 bytes went
// out before an error, the result is 4 and the error itself is not reported; a status comes back
// only when nothing was written.
ssize_t BFile::Write(const void* buffer, size_t size)
{
    if (InitCheck() != B_OK)
        return B_NO_INIT;
    const char* bytes = static_cast<const char*>(buffer);
    size_t written = 0;
    while (written < size) {
        ssize_t count = storage::retryInterrupted(
            [&] { return write(descriptor(), bytes + written, size - written); });
        if (count < 0)
            return written > 0 ? static_cast<ssize_t>(written) : storage::statusFromErrno(errno);
        written += static_cast<size_t>(count);
    }
    return static_cast<ssize_t>(written);
}

ssize_t BFile::ReadAt(off_t position, void* buffer, size_t size)
{
    if (InitCheck() != B_OK)
        return B_NO_INIT;
    if (position < 0)
        return B_BAD_VALUE;
    return storage::countOrStatus(
        storage::retryInterrupted([&] { return pread(descriptor(), buffer, size, position); }));
}

// Unlike Write, this does not loop, so the caller must compare the count with size.
ssize_t BFile::WriteAt(off_t position, const void* buffer, size_t size)
{
    if (InitCheck() != B_OK)
        return B_NO_INIT;
    if (position < 0)
        return B_BAD_VALUE;
    return storage::countOrStatus(
        storage::retryInterrupted([&] { return pwrite(descriptor(), buffer, size, position); }));
}

off_t BFile::Seek(off_t position, int whence)
{
    if (InitCheck() != B_OK)
        return B_NO_INIT;
    off_t result = lseek(descriptor(), position, whence);
    return result < 0 ? storage::statusFromErrno(errno) : result;
}

off_t BFile::Position() const
{
    if (InitCheck() != B_OK)
        return B_NO_INIT;
    // Moving by 0 from the current place reports the position without changing it.
    off_t result = lseek(descriptor(), 0, SEEK_CUR);
    return result < 0 ? storage::statusFromErrno(errno) : result;
}

status_t BFile::GetSize(off_t* size) const
{
    if (size == nullptr)
        return B_BAD_VALUE;
    if (InitCheck() != B_OK)
        return B_NO_INIT;
    struct stat info;
    if (fstat(descriptor(), &info) != 0)
        return storage::statusFromErrno(errno);
    *size = info.st_size;
    return B_OK;
}

// Growing the file fills the new part with zeros. The position does not move: after cutting 100
// bytes to 40 with the position at 80, a plain Write starts at 80 and bytes 40 to 79 read as
// zeros.
status_t BFile::SetSize(off_t size)
{
    if (InitCheck() != B_OK)
        return B_NO_INIT;
    if (size < 0)
        return B_BAD_VALUE;
    if (ftruncate(descriptor(), size) != 0)
        return storage::statusFromErrno(errno);
    return B_OK;
}
