/*
 * Reads one folder into a sorted list and keeps a selection as an index into it. SetFolder does
 * the moving: EnterFolder and GoUp work out a path and call it, and Refresh reads the current
 * folder again through the same list helper. New listings are built aside and swapped in only on
 * success, so a failed move leaves folder, entries and selection untouched. mSelection is -1 or a
 * valid index into mEntries, which is why replacing the entries resets it.
 */
#include "platform/storage/FilePanelModel.h"

#include "platform/storage/StorageDefs.h"
#include "platform/storage/StorageSupport.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace {

// Names compare as a player reads them, case aside; bytes decide a tie so the order is
// always the same.
bool byName(const FilePanelModel::Entry& a, const FilePanelModel::Entry& b)
{
    // Folders come before files whatever their names; the names decide only between two of a kind.
    if (a.isFolder != b.isFolder)
        return a.isFolder;
    int folded = strcasecmp(a.name.c_str(), b.name.c_str());
    if (folded != 0)
        return folded < 0;
    // "README" and "Readme" are equal with case aside; here "README" comes first, as 'E' has the
    // smaller byte.
    return a.name < b.name;
}

// Expects an absolute path without a trailing slash: "/a/b" gives "/a", and "/a" gives "/".
std::string parentOf(const std::string& folder)
{
    size_t slash = folder.rfind('/');
    if (slash == 0 || slash == std::string::npos)
        return "/";
    return folder.substr(0, slash);
}

// The root would give an empty name, so FolderRef and GoUp deal with "/" before calling this.
std::string leafOf(const std::string& folder)
{
    size_t slash = folder.rfind('/');
    return slash == std::string::npos ? folder : folder.substr(slash + 1);
}

} // namespace

FilePanelModel::FilePanelModel(uint32 nodeFlavors)
    : mFlavors(nodeFlavors != 0 ? nodeFlavors : B_FILE_NODE)
{
}

status_t FilePanelModel::list(const std::string& folder, std::vector<Entry>* entries) const
{
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr)
        return storage::statusFromErrno(errno);
    entries->clear();
    while (dirent* item = readdir(directory)) {
        std::string name = item->d_name;
        // The leading dot covers "." and ".." as well as hidden entries.
        if (name.empty() || name[0] == '.')
            continue;
        Entry entry;
        entry.name = name;
        struct stat info;
        // A link counts as what it points at; a broken one as a file.
        if (stat(storage::joinPath(folder, name).c_str(), &info) == 0)
            entry.isFolder = S_ISDIR(info.st_mode);
        entries->push_back(entry);
    }
    closedir(directory);
    // readdir promises no order, so the listing is sorted once it is complete.
    std::sort(entries->begin(), entries->end(), byName);
    return B_OK;
}

status_t FilePanelModel::SetFolder(const std::string& path)
{
    // An empty path would clean to the working directory, which nobody asked for.
    std::string clean = path.empty() ? std::string() : storage::cleanPath(path);
    if (clean.empty())
        return B_BAD_VALUE;
    char resolved[PATH_MAX];
    // realpath leaves mFolder absolute and free of links, so parentOf can find the real parent by
    // cutting the text.
    if (realpath(clean.c_str(), resolved) == nullptr)
        return storage::statusFromErrno(errno);
    struct stat info;
    if (stat(resolved, &info) != 0)
        return storage::statusFromErrno(errno);
    if (!S_ISDIR(info.st_mode))
        return B_NOT_A_DIRECTORY;
    std::vector<Entry> entries;
    status_t status = list(resolved, &entries);
    if (status != B_OK)
        return status;
    mFolder = resolved;
    mEntries = std::move(entries);
    // The old index belonged to the previous listing and could point at another entry or past the
    // end.
    mSelection = -1;
    return B_OK;
}

status_t FilePanelModel::Refresh()
{
    if (mFolder.empty())
        return B_NO_INIT;
    // The name is saved because the index may shift: with "c" at 2 after "a" and "b", removing "a"
    // puts it at 1.
    std::string selected = mSelection >= 0 ? mEntries[mSelection].name : std::string();
    std::vector<Entry> entries;
    status_t status = list(mFolder, &entries);
    if (status != B_OK)
        return status;
    mEntries = std::move(entries);
    mSelection = -1;
    if (!selected.empty())
        SelectName(selected);
    return B_OK;
}

entry_ref FilePanelModel::FolderRef() const
{
    if (mFolder.empty())
        return entry_ref();
    if (mFolder == "/")
        return entry_ref("/", ".");
    return entry_ref(parentOf(mFolder).c_str(), leafOf(mFolder).c_str());
}

void FilePanelModel::Select(int32 index)
{
    mSelection = index >= 0 && index < CountEntries() ? index : -1;
}

// The match is exact, case included, although sorting sets case aside.
bool FilePanelModel::SelectName(const std::string& name)
{
    for (int32 i = 0; i < CountEntries(); i++) {
        if (mEntries[i].name == name) {
            mSelection = i;
            return true;
        }
    }
    mSelection = -1;
    return false;
}

void FilePanelModel::MoveSelection(int32 delta)
{
    // With no entries, last would be -1 and the clamp below would have its bounds reversed.
    if (mEntries.empty() || delta == 0)
        return;
    int32 last = CountEntries() - 1;
    // Only the sign of delta counts here. With a selection it is added and clamped: from row 3 of
    // 5, a delta of 4 gives 7, cut to 4.
    if (mSelection < 0)
        mSelection = delta > 0 ? 0 : last;
    else
        mSelection = std::clamp(mSelection + delta, 0, last);
}

// Entering a link shows the folder it points at, under its real path. With "/a/x" linking to
// "/b/y", the folder becomes "/b/y" and GoUp then leads to "/b", not "/a".
status_t FilePanelModel::EnterFolder(int32 index)
{
    if (index < 0 || index >= CountEntries() || !mEntries[index].isFolder)
        return B_BAD_VALUE;
    return SetFolder(storage::joinPath(mFolder, mEntries[index].name));
}

status_t FilePanelModel::GoUp()
{
    if (mFolder.empty() || mFolder == "/")
        return B_ENTRY_NOT_FOUND;
    // Taken before SetFolder replaces mFolder. If that folder is hidden, it is not in the parent's
    // listing and nothing is selected.
    std::string cameFrom = leafOf(mFolder);
    status_t status = SetFolder(parentOf(mFolder));
    if (status == B_OK)
        SelectName(cameFrom);
    return status;
}

// A link to a folder is judged as a folder and a broken link as a file, following isFolder.
bool FilePanelModel::MayChoose(int32 index) const
{
    if (index < 0 || index >= CountEntries())
        return false;
    return (mFlavors & (mEntries[index].isFolder ? B_DIRECTORY_NODE : B_FILE_NODE)) != 0;
}

entry_ref FilePanelModel::RefAt(int32 index) const
{
    if (index < 0 || index >= CountEntries())
        return entry_ref();
    return entry_ref(mFolder.c_str(), mEntries[index].name.c_str());
}

// Asks the disk, not mEntries, so it also sees entries made since the last listing. isFolder is
// written only when the result is true.
bool FilePanelModel::Exists(const std::string& name, bool* isFolder) const
{
    if (mFolder.empty() || CheckName(name) != B_OK)
        return false;
    struct stat info;
    std::string path = storage::joinPath(mFolder, name);
    // lstat finds a broken link too, as its name is taken; the stat below then follows the link to
    // tell whether it leads to a folder.
    if (lstat(path.c_str(), &info) != 0)
        return false;
    if (isFolder != nullptr)
        *isFolder = stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    return true;
}

status_t FilePanelModel::CheckName(const std::string& name)
{
    // A zero byte inside the name would end the path early once it is passed on as a C string.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return B_BAD_VALUE;
    if (name.size() >= B_FILE_NAME_LENGTH)
        return B_NAME_TOO_LONG;
    return B_OK;
}
