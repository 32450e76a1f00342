#include "platform/storage/FindDirectory.h"

#include "platform/storage/Path.h"
#include "platform/storage/StorageSupport.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// $variable when it holds an absolute path (the convention ignores relative ones), else
// the fallback below $HOME; "" when neither is known.
std::string baseDirectory(const char* variable, const char* fallbackBelowHome)
{
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/')
        return storage::cleanPath(value);
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/')
        return "";
    return storage::joinPath(storage::cleanPath(home), fallbackBelowHome);
}

} // namespace

status_t find_directory(directory_which which, BPath* path, bool create)
{
    if (path == nullptr)
        return B_BAD_VALUE;
    std::string folder;
    switch (which) {
    case B_USER_SETTINGS_DIRECTORY:
        folder = baseDirectory("XDG_CONFIG_HOME", ".config");
        break;
    case B_USER_DATA_DIRECTORY:
        folder = baseDirectory("XDG_DATA_HOME", ".local/share");
        if (!folder.empty())
            folder = storage::joinPath(folder, "quellorbs");
        break;
    default:
        return B_BAD_VALUE;
    }
    if (folder.empty())
        return B_ENTRY_NOT_FOUND;
    if (create) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error)
            return storage::statusFromErrno(error.value());
        // Something other than a folder in the way is no answer.
        if (!std::filesystem::is_directory(folder, error))
            return B_NOT_A_DIRECTORY;
    }
    return path->SetTo(folder.c_str());
}
