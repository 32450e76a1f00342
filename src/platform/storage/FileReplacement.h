#pragma once

// Replacing a file's whole content so that no reader ever finds it half-written: the bytes
// go to a temporary file in the same folder, which is then renamed over the old one, so a
// crash or a full disk leaves the previous file whole.

#include "platform/support/SupportDefs.h"

#include <cstddef>

class BMessage;

// Replaces the file at path with size bytes, creating it when missing. A symbolic link at
// path keeps pointing where it did (the file it names is replaced, or made when missing),
// and an existing file keeps its mode; a new one gets the umask's. B_NOT_ALLOWED when the
// player may not write the file or it is read-only (it is left alone), B_IS_A_DIRECTORY for
// a folder, another error when writing failed (the old file is untouched, and no temporary
// file is left).
status_t replace_file(const char* path, const void* bytes, size_t size);

// The same with the message's flattened bytes; B_ERROR, and nothing written, when it cannot
// be flattened.
status_t replace_file(const char* path, const BMessage& message);
