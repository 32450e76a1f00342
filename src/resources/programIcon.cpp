/*
 * Loads a palette icon from the executable's resources, expands it to RGBA and sets it as the
 * application's icon.
 */
#include "resources/programIcon.h"

#include "platform/interface/AppIcon.h"
#include "platform/storage/Resources.h"
#include "resources/IconPalette.h"

#include <vector>

namespace {

const int32 kLargeIconSide = 32;

} // namespace

bool useProgramIcon(BFile& executable)
{
    BResources resources(&executable);
    size_t size = 0;
    const uint8* indices =
        static_cast<const uint8*>(resources.LoadResource('ICON', "BEOS:L:STD_ICON", &size));
    // One byte per pixel makes exactly 1024 bytes; another size would not match the sides given to
    // set_app_icon.
    if (indices == nullptr || size != static_cast<size_t>(kLargeIconSide * kLargeIconSide))
        return false;
    std::vector<uint8> rgba(size * 4);
    iconToRgba(indices, size, rgba.data());
    set_app_icon(rgba.data(), kLargeIconSide, kLargeIconSide);
    return true;
}
