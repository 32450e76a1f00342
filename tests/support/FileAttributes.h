#pragma once

// A file's extended attributes as the file system keeps them, read past the storage kit, so
// that a test sees what was really written.

#include <string>

// Whether the file system that holds the file at path keeps user attributes; some scratch
// file systems do not.
bool keepsUserAttributes(const std::string& path);

// The raw value of the attribute of that full name ("user.…"); empty when the file has none.
std::string rawAttribute(const std::string& path, const char* name);
