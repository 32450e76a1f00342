/*
 * Finds a shipped file or folder by building candidate paths from the executable's location and
 * taking the first that exists. The overload without an executable asks be_app for the program's
 * own entry and hands its path to the other.
 */
#include "platform/storage/AppData.h"

#include "platform/app/Application.h"
#include "platform/storage/Entry.h"
#include "platform/storage/Path.h"
#include "platform/storage/StorageSupport.h"

#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

const char* const kInstalledDataFolder = "share/quellorbs";

bool exists(const std::string& path)
{
    // stat follows symbolic links, so a link whose target is gone counts as missing.
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

} // namespace

status_t find_app_data(const char* executable, const char* name, BPath* path)
{
    if (path == nullptr)
        return B_BAD_VALUE;
    // Clearing the result first means that no early return leaves an old path behind.
    path->Unset();
    if (executable == nullptr || executable[0] != '/' || name == nullptr || name[0] == '\0')
        return B_BAD_VALUE;
    std::string folder, leaf, above;
    if (!storage::splitPath(storage::cleanPath(executable), &folder, &leaf))
        return B_BAD_VALUE;
    // Order decides: for /opt/bin/app and "sounds", /opt/bin/sounds is tried before
    // /opt/share/quellorbs/sounds.
    std::vector<std::string> candidates{storage::joinPath(folder, name)};
    // The folder above bin/; an executable right in "/" has none.
    if (storage::splitPath(folder, &above, &leaf))
        candidates.push_back(
            storage::joinPath(storage::joinPath(above, kInstalledDataFolder), name));
    for (const std::string& candidate : candidates) {
        if (exists(candidate))
            return path->SetTo(candidate.c_str());
    }
    return B_ENTRY_NOT_FOUND;
}

status_t find_app_data(const char* name, BPath* path)
{
    app_info info;
    if (path == nullptr)
        return B_BAD_VALUE;
    if (be_app == nullptr || be_app->GetAppInfo(&info) != B_OK) {
        path->Unset();
        return B_ENTRY_NOT_FOUND;
    }
    BPath executable(&info.ref);
    return find_app_data(executable.Path(), name, path);
}
