// Writes the program's two icons, as its resources carry them, as PNG files for the
// desktop: FOLDER/32x32/apps/quellorbs.png and FOLDER/16x16/apps/quellorbs.png, FOLDER
// being the one argument (the icon theme's folder, "hicolor" when installed).

#include "PngWriter.h"

#include "platform/storage/File.h"
#include "platform/storage/Resources.h"
#include "resources/IconPalette.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

struct iconResource
{
    type_code type;
    const char* name;
    uint32_t side;
};

// An icon's side fixes its resource size at one byte a pixel, 1024 bytes for 32 and 256 for 16,
// and names its folder too.
const iconResource kIcons[] = {{'ICON', "BEOS:L:STD_ICON", 32}, {'MICN', "BEOS:M:STD_ICON", 16}};

bool writeIcon(const BResources& resources, const iconResource& icon, const std::string& theme)
{
    size_t size = 0;
    const uint8* indices =
        static_cast<const uint8*>(resources.LoadResource(icon.type, icon.name, &size));
    // Past this check indices holds exactly side x side bytes, so the buffer of four bytes a pixel
    // below (4096 for the large icon) fits both the conversion and the sizes given to the PNG
    // writer.
    if (indices == nullptr || size != size_t{icon.side} * icon.side) {
        std::fprintf(stderr, "iconpng: no %u-pixel icon among the resources\n", icon.side);
        return false;
    }
    std::vector<uint8_t> rgba(size * 4);
    iconToRgba(indices, size, rgba.data());
    std::string side = std::to_string(icon.side);
    std::string folder = theme + "/" + side + "x" + side + "/apps";
    std::error_code error;
    // A folder that already exists is no error. The result is tested only once the path is built,
    // so that the message can name the file.
    std::filesystem::create_directories(folder, error);
    std::string path = folder + "/quellorbs.png";
    if (error || !writeRgbaPng(path, rgba, icon.side, icon.side)) {
        std::fprintf(stderr, "iconpng: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: iconpng FOLDER\n");
        return 2;
    }
    std::error_code error;
    // The link leads to the running executable whatever folder or name it was started by. If it
    // cannot be read, error is set and the check below ends the program.
    std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
    BFile executable(self.c_str(), B_READ_ONLY);
    BResources resources(&executable);
    if (error || resources.InitCheck() != B_OK) {
        std::fprintf(stderr, "iconpng: cannot read this program's resources\n");
        return 1;
    }
    bool written = true;
    // writeIcon stands left of the && so that the second icon is still written when the first one
    // failed.
    for (const iconResource& icon : kIcons)
        written = writeIcon(resources, icon, argv[1]) && written;
    return written ? 0 : 1;
}
