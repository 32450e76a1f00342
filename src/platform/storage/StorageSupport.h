#pragma once

// Helpers of the storage kit's own files: path text and POSIX error translation. Not for
// use outside the platform layer.

#include "platform/support/SupportDefs.h"

#include <cerrno>
#include <string>
#include <sys/types.h>

namespace storage {

// The platform status for a POSIX errno value.
status_t statusFromErrno(int error);

// The system call's answer, the call made again while a signal interrupts it.
template <typename Call> auto retryInterrupted(Call call) -> decltype(call())
{
    decltype(call()) result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

// A read's or a write's byte count, or the status of its failure.
inline ssize_t countOrStatus(ssize_t count)
{
    return count < 0 ? statusFromErrno(errno) : count;
}

// An absolute path with repeated and trailing slashes and "." components dropped; ".."
// is kept as written. A relative path is taken relative to the working directory. An
// empty result means the text could not be made absolute.
std::string cleanPath(const std::string& path);

// directory + "/" + leaf, written once for the root directory.
std::string joinPath(const std::string& directory, const std::string& leaf);

// Splits a clean absolute path into its directory and leaf; false for "/".
bool splitPath(const std::string& path, std::string* directory, std::string* leaf);

// The path with every link in its existing part resolved (the missing tail kept as it
// is), or "" when no part of it can be resolved.
std::string resolvedPath(const std::string& cleanAbsolutePath);

} // namespace storage
