/*
 * Calls the Linux extended-attribute functions directly; a file system counts as unable to keep
 * user attributes only when a trial write fails with ENOTSUP.
 */
#include "FileAttributes.h"

#include <cerrno>
#include <sys/xattr.h>

bool keepsUserAttributes(const std::string& path)
{
    if (setxattr(path.c_str(), "user.probe", "x", 1, 0) != 0 && errno == ENOTSUP)
        return false;
    removexattr(path.c_str(), "user.probe");
    return true;
}

std::string rawAttribute(const std::string& path, const char* name)
{
    char value[512];
    ssize_t length = getxattr(path.c_str(), name, value, sizeof(value));
    return length < 0 ? std::string() : std::string(value, static_cast<size_t>(length));
}
