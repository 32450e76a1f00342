/*
 * Makes a uniquely named directory with mkdtemp and deletes the whole tree on destruction.
 */
#include "ScratchDirectory.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

ScratchDirectory::ScratchDirectory()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quellorbs-test-XXXXXX";
    // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated copy of the
    // pattern.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr)
        throw std::runtime_error("cannot make a scratch directory from " + pattern);
    mPath = buffer.data();
}

ScratchDirectory::~ScratchDirectory()
{
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
}
