// Writes the game's seven sound effects as AIFF files into the folder given as the only
// argument (made if missing). The output is the same on every run.
#include "AiffWriter.h"
#include "Effects.h"
#include "SynthTools.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "soundsynth: cannot make %s: %s\n", folder.c_str(),
                     error.message().c_str());
        return 1;
    }
    for (const SoundEffect& effect : soundEffects()) {
        const std::string path = folder + "/" + effect.fileName;
        if (!writeAiff(path, effect.make(), kSampleRate)) {
            std::fprintf(stderr, "soundsynth: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
