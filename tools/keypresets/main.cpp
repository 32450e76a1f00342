// Writes the key documents shipped with the game, the standard keys and the keys for a
// keyboard without a keypad, into the folder given as the one argument, which is made
// when missing. They are the same documents the key configuration window saves.

#include "controls/keyDocument.h"
#include "controls/keyMapper.h"
#include "controls/keyPresets.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

bool write(const keyMapper& map, const std::string& folder, const char* name)
{
    std::string path = folder + "/" + name;
    if (writeKeyDocument(map, path.c_str()) != B_OK) {
        std::fprintf(stderr, "keypresets: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: keypresets FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "keypresets: cannot make %s\n", folder.c_str());
        return 1;
    }
    keyMapper standard;
    standard.setDefaults();
    keyMapper laptop;
    setLaptopKeys(laptop);
    bool written = write(standard, folder, kDefaultKeysDocument);
    written = write(laptop, folder, kLaptopKeysDocument) && written;
    return written ? 0 : 1;
}
