// Writes the program's icons for the desktop's icon theme into FOLDER, the one argument (the
// theme's folder, "hicolor" when installed): the two the resources carry, as PNG files in
// 16x16/apps and 32x32/apps; the icon drawn again from its shapes, in full colour, at the
// larger sizes of 48x48 to 256x256; and as SVG shapes in scalable/apps. Each is quellorbs.png
// (quellorbs.svg).

#include "IconArt.h"
#include "IconSvg.h"
#include "PngWriter.h"

#include "platform/storage/File.h"
#include "platform/storage/Resources.h"
#include "resources/IconPalette.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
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

// Sizes the resources do not carry; the desktop scales the nearest one it finds.
const uint32_t kDrawnSides[] = {48, 64, 128, 256};

// The canvas of the SVG: the units its shapes are placed in, not a size it is shown at.
const int kSvgSide = 256;

// theme/<folder>/apps/quellorbs.<extension>, its folder made; empty when it cannot be.
std::string iconPath(const std::string& theme, const std::string& folder, const char* extension)
{
    std::string apps = theme + "/" + folder + "/apps";
    std::error_code error;
    std::filesystem::create_directories(apps, error);
    return error ? std::string() : apps + "/quellorbs." + extension;
}

bool writePng(const std::string& theme, const std::vector<uint8_t>& rgba, uint32_t side)
{
    std::string size = std::to_string(side);
    std::string path = iconPath(theme, size + "x" + size, "png");
    if (path.empty() || !writeRgbaPng(path, rgba, side, side)) {
        std::fprintf(stderr, "iconpng: cannot write the %u-pixel icon into %s\n", side,
                     theme.c_str());
        return false;
    }
    return true;
}

bool writeStoredIcon(const BResources& resources, const iconResource& icon,
                     const std::string& theme)
{
    size_t size = 0;
    const uint8* indices =
        static_cast<const uint8*>(resources.LoadResource(icon.type, icon.name, &size));
    if (indices == nullptr || size != size_t{icon.side} * icon.side) {
        std::fprintf(stderr, "iconpng: no %u-pixel icon among the resources\n", icon.side);
        return false;
    }
    std::vector<uint8_t> rgba(size * 4);
    iconToRgba(indices, size, rgba.data());
    return writePng(theme, rgba, icon.side);
}

bool writeSvg(const std::string& theme)
{
    std::string path = iconPath(theme, "scalable", "svg");
    std::ofstream out;
    if (!path.empty())
        out.open(path, std::ios::trunc);
    out << orbIconSvg(kSvgSide);
    out.close();
    if (path.empty() || !out) {
        std::fprintf(stderr, "iconpng: cannot write the scalable icon into %s\n", theme.c_str());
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
    std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
    BFile executable(self.c_str(), B_READ_ONLY);
    BResources resources(&executable);
    if (error || resources.InitCheck() != B_OK) {
        std::fprintf(stderr, "iconpng: cannot read this program's resources\n");
        return 1;
    }
    const std::string theme = argv[1];
    bool written = true;
    for (const iconResource& icon : kIcons)
        written = writeStoredIcon(resources, icon, theme) && written;
    for (uint32_t side : kDrawnSides)
        written = writePng(theme, drawOrbIconRgba(static_cast<int>(side)), side) && written;
    return writeSvg(theme) && written ? 0 : 1;
}
