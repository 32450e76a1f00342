#include "ScratchHome.h"

#include <cstdlib>
#include <filesystem>

namespace {

const char* const kHomeVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                      "XDG_STATE_HOME"};

} // namespace

ScratchHome::ScratchHome()
{
    const std::string config = mDirectory.file(".config");
    const std::string data = mDirectory.file(".local/share");
    const std::string cache = mDirectory.file(".cache");
    const std::string state = mDirectory.file(".local/state");
    for (const std::string& folder : {config, data, cache, state})
        std::filesystem::create_directories(folder);
    setenv("HOME", mDirectory.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    // The GL driver keeps its shader cache there, found through the password file when
    // this is unset rather than through HOME.
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    // The player's own interface scale would move every widget that a started game is
    // clicked on.
    unsetenv("QUELLORBS_SCALE");
}

ScopedScratchHome::ScopedScratchHome()
{
    for (const char* name : kHomeVariables) {
        const char* value = std::getenv(name);
        mSaved.emplace_back(name,
                            value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
    mHome = std::make_unique<ScratchHome>();
}

ScopedScratchHome::~ScopedScratchHome()
{
    mHome.reset();
    for (const auto& [name, value] : mSaved) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}
