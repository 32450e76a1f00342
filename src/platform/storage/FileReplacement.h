#pragma once

// Replacing a file's whole content so that no reader ever finds it half-written: the bytes
// go to a temporary file in the same folder, which is then renamed over the old one, so a
// crash or a full disk leaves the previous file whole. A writer killed before the rename
// leaves its temporary file behind; remove_stale_temporary_files takes such files away.

#include "platform/support/SupportDefs.h"

#include <cstddef>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

class BMessage;
class BNode;

// Replaces the file at path with size bytes, creating it when missing. A symbolic link at
// path keeps pointing where it did (the file it names is replaced, or made when missing),
// and an existing file keeps its mode; a new one gets the umask's. B_NOT_ALLOWED when the
// player may not write the file or it is read-only (it is left alone), B_IS_A_DIRECTORY for
// a folder, another error when writing failed (the old file is untouched, and no temporary
// file is left).
status_t replace_file(const char* path, const void* bytes, size_t size);

// What is done to the temporary file once its bytes are in, before it is synced and takes
// the file's place: typed attributes written so reach the disk with the bytes, and the file
// appears with them in one step. An error stops the replacement as a failed write does.
using replacement_step = std::function<status_t(BNode& temporary)>;

// The same, with the step done on the temporary file before it is renamed.
status_t replace_file(const char* path, const void* bytes, size_t size,
                      const replacement_step& beforeRename);

// The same with the message's flattened bytes; B_ERROR, and nothing written, when it cannot
// be flattened.
status_t replace_file(const char* path, const BMessage& message);

// The name of a temporary file that replacing the file named leaf writes first: a dot,
// leaf, a dot and the low 24 bits of suffix as six lowercase hexadecimal digits
// (".Settings.00af3c"). Hidden from folder listings that leave out names with a dot first.
std::string temporary_file_name(const std::string& leaf, uint32 suffix);

// Whether name is one that temporary_file_name gives for leaf, or for any leaf when leaf is
// empty.
bool is_temporary_file_name(const std::string& name, const std::string& leaf = "");

// A folder where files are replaced, and the one file whose temporary files are looked for
// there, or every file's when leaf is empty (a folder that other programs share, as the
// settings folder, names its file).
struct replacement_place
{
    std::string folder;
    std::string leaf;
};

// Removes from each place the temporary files that replacements cut short left: regular
// files whose names is_temporary_file_name takes, last modified before the time given
// (a newer one may be another writer's at work). Symbolic links are not followed and
// nothing else is touched; a missing or unreadable folder is passed over. Returns how many
// files were removed.
int remove_stale_temporary_files(const std::vector<replacement_place>& places, time_t before);
