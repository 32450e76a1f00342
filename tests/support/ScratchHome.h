#pragma once

#include "ScratchDirectory.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A home of the process's own in a fresh scratch directory: from the constructor on, HOME,
// XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME and XDG_STATE_HOME point into it, so that
// neither the process nor the programs it starts (nor the libraries they load) read or write
// the user's own files; and QUELLORBS_SCALE, the user's interface scale, is unset.
class ScratchHome
{
public:
    ScratchHome();

    const std::string& path() const { return mDirectory.path(); }

private:
    ScratchDirectory mDirectory;
};

// A scratch home for one test: once it goes, those variables are again what they were, so
// that the tests after it do not find a home that is gone.
class ScopedScratchHome
{
public:
    ScopedScratchHome();
    ~ScopedScratchHome();
    ScopedScratchHome(const ScopedScratchHome&) = delete;
    ScopedScratchHome& operator=(const ScopedScratchHome&) = delete;

    const std::string& path() const { return mHome->path(); }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> mSaved;
    std::unique_ptr<ScratchHome> mHome;
};
