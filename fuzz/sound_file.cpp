// The seven sound effects are files a player may replace: each is loaded as the game loads
// it, read whole from a file, refused when too large or when an AIFF file announces more
// than it holds, then decoded by SDL_mixer on the game's own sound device (SDL's silent
// audio driver here). Whatever the bytes, loading must neither crash nor take memory without
// bound, and a sound that loads must play and stop.

#include "FuzzCheck.h"
#include "platform/game/BackEnd.h"
#include "platform/game/GameSoundDevice.h"
#include "platform/game/SimpleGameSound.h"
#include "platform/support/EntryRef.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The folder of the one file each input is written to, removed at exit.
std::string sFolder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Never the machine's speakers.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    start_sound_device();
    FUZZ_CHECK(game_sound_device() != nullptr && game_sound_device()->open(),
               "the sound device opens on SDL's dummy driver");

    std::string pattern = fs::temp_directory_path().string() + "/fuzz_sound_file.XXXXXX";
    FUZZ_CHECK(mkdtemp(&pattern[0]) != nullptr, "a scratch folder for the sound file");
    sFolder = pattern;
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(sFolder, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string name = "fireProjectile.aiff";
    {
        FILE* file = std::fopen((sFolder + "/" + name).c_str(), "wb");
        FUZZ_CHECK(file != nullptr, "the sound file can be written");
        FUZZ_CHECK(std::fwrite(data, 1, size, file) == size && std::fclose(file) == 0,
                   "the sound file is written whole");
    }
    entry_ref ref(sFolder.c_str(), name.c_str());
    BSimpleGameSound sound(&ref);
    const status_t status = sound.InitCheck();
    // The device is open: a file is either loaded or refused as bad data (an empty file too).
    FUZZ_CHECK(status == B_OK || status == B_BAD_DATA, "a sound file loads or is refused");
    if (status != B_OK) {
        FUZZ_CHECK(sound.StartPlaying() == status, "a refused sound never plays");
        return 0;
    }
    // Every channel is free again after the previous input's sound was destroyed.
    FUZZ_CHECK(sound.StartPlaying() == B_OK, "a loaded sound starts on a free channel");
    FUZZ_CHECK(sound.StopPlaying() == B_OK, "a loaded sound stops");
    FUZZ_CHECK(!sound.IsPlaying(), "a stopped sound is not playing");
    return 0;
}
