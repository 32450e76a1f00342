/*
 * The folder is found through Linux's /proc/self/exe link, so it does not depend on the current
 * directory.
 */
#include "SoundFiles.h"

#include "AiffReader.h"

#include <filesystem>

std::string soundsBesideExecutable()
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "ZuffSounds").string();
}

double effectSeconds(const std::string& fileName)
{
    AiffSound sound;
    std::string why;
    return readAiff(soundsBesideExecutable() + "/" + fileName, sound, why) ? sound.seconds() : 0;
}
