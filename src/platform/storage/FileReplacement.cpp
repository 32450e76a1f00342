#include "platform/storage/FileReplacement.h"

#include "platform/storage/StorageSupport.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file a path names, through any symbolic links; the path itself when it is missing.
std::string fileNamedBy(const char* path)
{
    char resolved[PATH_MAX];
    if (realpath(path, resolved) != nullptr)
        return resolved;
    return path;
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

} // namespace

status_t replace_file(const char* path, const void* bytes, size_t size)
{
    if (path == nullptr || path[0] == '\0' || (bytes == nullptr && size > 0))
        return B_BAD_VALUE;
    const std::string target = fileNamedBy(path);
    mode_t mode = 0644;
    struct stat existing;
    if (stat(target.c_str(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode))
            return B_NOT_ALLOWED;
        // A file the player may not write is never replaced behind their back.
        if (access(target.c_str(), W_OK) != 0)
            return B_NOT_ALLOWED;
        mode = existing.st_mode & 07777;
    }
    std::string temporary = target + ".XXXXXX";
    int descriptor = mkstemp(temporary.data());
    if (descriptor < 0)
        return storage::statusFromErrno(errno);
    status_t status = writeWhole(descriptor, bytes, size);
    if (status == B_OK && fchmod(descriptor, mode) != 0)
        status = storage::statusFromErrno(errno);
    if (status == B_OK && fsync(descriptor) != 0)
        status = storage::statusFromErrno(errno);
    if (close(descriptor) != 0 && status == B_OK)
        status = storage::statusFromErrno(errno);
    if (status == B_OK && rename(temporary.c_str(), target.c_str()) != 0)
        status = storage::statusFromErrno(errno);
    if (status != B_OK)
        unlink(temporary.c_str());
    return status;
}
