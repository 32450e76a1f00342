/*
 * Gives the storage classes their common ground: one translation of errno values into status
 * codes, and path handling on plain strings. cleanPath makes a path absolute and tidy, the form
 * that splitPath, joinPath and resolvedPath expect. Where a path cannot be worked out, the string
 * functions answer an empty string, which callers must test for.
 */
#include "platform/storage/StorageSupport.h"

#include "platform/storage/StorageDefs.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace storage {

status_t statusFromErrno(int error)
{
    switch (error) {
    case 0:
        return B_OK;
    case ENOENT:
        return B_ENTRY_NOT_FOUND;
    case EEXIST:
        return B_FILE_EXISTS;
    case ENOTDIR:
        return B_NOT_A_DIRECTORY;
    case EISDIR:
        return B_IS_A_DIRECTORY;
    case EACCES:
    case EPERM:
        return B_NOT_ALLOWED;
    case EROFS:
        return B_READ_ONLY_DEVICE;
    case ENOSPC:
    case EDQUOT:
        return B_DEVICE_FULL;
    case ENAMETOOLONG:
        return B_NAME_TOO_LONG;
    case ELOOP:
        return B_LINK_LIMIT;
    case ENOTEMPTY:
        return B_DIRECTORY_NOT_EMPTY;
    case ENOMEM:
        return B_NO_MEMORY;
    // Linux reports a missing extended attribute as ENODATA, so it reads like any other missing
    // entry.
    case ENODATA:
        return B_ENTRY_NOT_FOUND;
    case ENOTSUP:
        return B_NOT_SUPPORTED;
    case ERANGE:
    case E2BIG:
    case EINVAL:
    case EBADF:
        return B_BAD_VALUE;
    case EIO:
        return B_IO_ERROR;
    default:
        return B_ERROR;
    }
}

std::string cleanPath(const std::string& path)
{
    std::string absolute = path;
    if (absolute.empty() || absolute[0] != '/') {
        // With a null buffer getcwd allocates the string itself, so it has to be freed here.
        char* workingDirectory = getcwd(nullptr, 0);
        if (workingDirectory == nullptr)
            return std::string();
        absolute = std::string(workingDirectory) + "/" + absolute;
        free(workingDirectory);
    }
    std::string result;
    size_t position = 0;
    while (position < absolute.size()) {
        size_t end = absolute.find('/', position);
        if (end == std::string::npos)
            end = absolute.size();
        std::string component = absolute.substr(position, end - position);
        // Empty components come from repeated or trailing slashes: "/a//./b/" gives "/a/b". A ".."
        // is kept, since dropping it with the name before it could lead elsewhere when that name
        // is a link.
        if (!component.empty() && component != ".") {
            result += '/';
            result += component;
        }
        position = end + 1;
    }
    return result.empty() ? std::string("/") : result;
}

std::string joinPath(const std::string& directory, const std::string& leaf)
{
    // The root already ends in a slash, so the general form would give "//leaf".
    if (directory == "/")
        return "/" + leaf;
    return directory + "/" + leaf;
}

// "/a/b" splits into "/a" and "b", and "/a" into "/" and "a". The root has no parent, so it
// answers false and leaves both outputs alone.
bool splitPath(const std::string& path, std::string* directory, std::string* leaf)
{
    size_t slash = path.rfind('/');
    if (path == "/" || slash == std::string::npos)
        return false;
    *directory = slash == 0 ? std::string("/") : path.substr(0, slash);
    *leaf = path.substr(slash + 1);
    return true;
}

std::string resolvedPath(const std::string& path)
{
    // Resolve the longest existing prefix and keep the rest as written.
    std::string head = path;
    std::string tail;
    while (true) {
        // If "/link" leads to "/data" and "new" is missing, "/link/new/file" fails twice,
        // collecting the tail "new/file". Then "/link" resolves, and the result is
        // "/data/new/file".
        char* real = realpath(head.c_str(), nullptr);
        if (real != nullptr) {
            std::string result = tail.empty() ? std::string(real) : joinPath(real, tail);
            free(real);
            return result;
        }
        std::string directory, leaf;
        if (!splitPath(head, &directory, &leaf))
            return std::string();
        // Components are taken off from the right, so each goes in front of the tail. The head
        // gets shorter each round, which ends the loop at the root at the latest.
        tail = tail.empty() ? leaf : leaf + "/" + tail;
        head = directory;
    }
}

} // namespace storage
