#include "app/PlayerNotices.h"

#include "platform/storage/StorageDefs.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

std::string folderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Whether the nearest folder of path that exists lies on a disk mounted read-only.
bool onReadOnlyDisk(const std::string& path)
{
    std::string folder = folderOf(path);
    for (int depth = 0; depth < 64; depth++) {
        struct statvfs disk;
        if (statvfs(folder.c_str(), &disk) == 0)
            return (disk.f_flag & ST_RDONLY) != 0;
        if (folder == "/" || folder == ".")
            return false;
        folder = folderOf(folder);
    }
    return false;
}

std::string notAllowedReason(const char* path)
{
    struct stat info;
    if (stat(path, &info) == 0) {
        if (S_ISREG(info.st_mode) && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return "The file is read-only.";
        if (!S_ISREG(info.st_mode))
            return "It is no plain file that can be written.";
        if (access(path, W_OK) != 0)
            return "You do not have permission to change this file.";
    }
    return "You do not have permission to write in its folder.";
}

} // namespace

std::string openRefusedTitle(const char* leaf)
{
    return "\"" + std::string(leaf) + "\" not opened";
}

std::string openRefusedText(const char* leaf, documentRefusal why, documentKind kind)
{
    return "\"" + std::string(leaf) + "\" could not be opened.\n\n" +
           documentRefusalText(why, kind);
}

std::string saveFailureReason(status_t status, const char* path)
{
    // A read-only disk refuses every write, whatever the first refusal was called.
    if (status != B_OK && status != B_DEVICE_FULL && onReadOnlyDisk(path))
        return "The disk is read-only.";
    switch (status) {
    case B_DEVICE_FULL:
        return "There is no room left on the disk.";
    case B_NOT_ALLOWED:
        return notAllowedReason(path);
    case B_READ_ONLY_DEVICE:
        return "The disk is read-only.";
    case B_ENTRY_NOT_FOUND:
        return "The folder it goes into does not exist.";
    case B_NOT_A_DIRECTORY:
        return "A file stands where its folder should be.";
    case B_IS_A_DIRECTORY:
        return "A folder of that name stands in its place.";
    case B_NAME_TOO_LONG:
        return "Its name is too long.";
    case B_LINK_LIMIT:
        return "It lies behind too many symbolic links.";
    case B_IO_ERROR:
        return "The disk could not be written.";
    case B_NO_MEMORY:
        return "There is not enough memory.";
    case B_BAD_VALUE:
        return "Its name cannot be used.";
    default:
        return "It could not be written.";
    }
}

std::string saveFailedTitle(const char* leaf)
{
    return "\"" + std::string(leaf) + "\" not saved";
}

std::string saveFailedText(const char* leaf, status_t status, const char* path)
{
    return "\"" + std::string(leaf) + "\" could not be saved.\n\n" +
           saveFailureReason(status, path);
}

bool anotherPlaceMayWork(status_t status)
{
    return status == B_NOT_ALLOWED || status == B_ENTRY_NOT_FOUND || status == B_NOT_A_DIRECTORY ||
           status == B_IS_A_DIRECTORY || status == B_READ_ONLY_DEVICE ||
           status == B_NAME_TOO_LONG || status == B_BAD_VALUE;
}

std::string startRefusalLine(const char* path, documentRefusal why, documentKind kind,
                             const char* instead)
{
    std::string reason;
    struct stat info;
    switch (why) {
    case documentRefusal::kNone:
        break;
    case documentRefusal::kCannotRead:
        reason =
            stat(path, &info) != 0 && errno == ENOENT ? "there is no such file" : "cannot be read";
        break;
    case documentRefusal::kDamaged:
        reason = "damaged";
        break;
    case documentRefusal::kWrongKind:
        reason = kind == documentKind::kKeyConfig ? "not a key configuration"
                                                  : "not a window configuration";
        break;
    }
    return std::string(path) + ": " + reason + "; " + instead;
}

void noteOnStandardError(const std::string& line)
{
    std::fprintf(stderr, "quellorbs: %s\n", line.c_str());
}
