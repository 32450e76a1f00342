#pragma once

#include <string>

// A fresh directory under $TMPDIR (or /tmp), removed with everything in it when the
// object goes away.
class ScratchDirectory
{
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& path() const { return mPath; }
    std::string file(const std::string& leaf) const { return mPath + "/" + leaf; }

private:
    std::string mPath;
};
