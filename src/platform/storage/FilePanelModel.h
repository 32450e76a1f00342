#pragma once

// What a file panel shows and where it stands, apart from any window: one folder's
// entries (folders first, then files, each sorted by name; hidden entries left out), the
// entry selected, and the moves between folders. Used on the panel window's thread.

#include "platform/support/EntryRef.h"
#include "platform/support/SupportDefs.h"

#include <string>
#include <vector>

class FilePanelModel
{
public:
    struct Entry
    {
        std::string name;
        bool isFolder = false; // a folder, or a link to one
    };

    // nodeFlavors: what may be chosen (B_FILE_NODE, B_DIRECTORY_NODE...); 0 means files.
    explicit FilePanelModel(uint32 nodeFlavors = 0);

    // Lists the folder at path (links resolved, "." and ".." cleaned). On an error (not a
    // folder, unreadable, missing) the folder shown and its listing stay as they were.
    status_t SetFolder(const std::string& path);
    // Reads the same folder again, keeping the selection on the same name when it is
    // still there.
    status_t Refresh();
    // The absolute path of the folder shown; "" before the first successful SetFolder.
    const std::string& Folder() const { return mFolder; }
    // The folder as a reference (its parent and its name; "/" is ("/", ".")).
    entry_ref FolderRef() const;

    const std::vector<Entry>& Entries() const { return mEntries; }
    int32 CountEntries() const { return static_cast<int32>(mEntries.size()); }

    // The index of the selected entry, or -1 for none.
    int32 Selection() const { return mSelection; }
    // Selects index, or nothing when it is out of range.
    void Select(int32 index);
    // Selects by name; false (and nothing selected) when no entry has it.
    bool SelectName(const std::string& name);
    // Moves the selection by delta rows, stopping at the first and the last; with nothing
    // selected, a move down selects the first row and a move up the last.
    void MoveSelection(int32 delta);

    // Goes into the folder at index; B_BAD_VALUE when it is no folder.
    status_t EnterFolder(int32 index);
    // Goes to the parent folder and selects the folder it came from. B_ENTRY_NOT_FOUND at
    // the root.
    status_t GoUp();

    // Whether the entry at index may be chosen, by the panel's node flavors.
    bool MayChoose(int32 index) const;
    // A reference to the entry at index of the folder shown; empty out of range.
    entry_ref RefAt(int32 index) const;
    // Whether an entry of that name exists in the folder now (hidden ones too), and
    // whether it is a folder.
    bool Exists(const std::string& name, bool* isFolder = nullptr) const;

    // B_OK when name may name a new entry of a folder: not empty, no '/', not "." or "..",
    // shorter than B_FILE_NAME_LENGTH. B_BAD_VALUE or B_NAME_TOO_LONG otherwise.
    static status_t CheckName(const std::string& name);

private:
    status_t list(const std::string& folder, std::vector<Entry>* entries) const;

    uint32 mFlavors;
    std::string mFolder;
    std::vector<Entry> mEntries;
    int32 mSelection = -1;
};
